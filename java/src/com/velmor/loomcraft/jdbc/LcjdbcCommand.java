package com.velmor.loomcraft.jdbc;

import java.io.ByteArrayOutputStream;
import java.io.InputStream;
import java.io.StringReader;
import java.math.BigDecimal;
import java.math.RoundingMode;
import java.nio.charset.StandardCharsets;
import java.sql.CallableStatement;
import java.sql.Connection;
import java.sql.PreparedStatement;
import java.sql.ResultSet;
import java.sql.SQLException;
import java.sql.SQLFeatureNotSupportedException;
import java.sql.Statement;
import java.sql.Time;
import java.sql.Timestamp;
import java.sql.Types;
import java.time.LocalDateTime;

/**
 * One statement or procedure call of the database interface, over plain JDBC.
 *
 * <p><b>CommandKind.</b> 0: made without text; texts are given to {@code Execute(String)} one by
 * one (a plain {@link Statement}). 1: a statement ({@link PreparedStatement}). 2: a procedure call
 * ({@link CallableStatement}). {@link #GetStatementType} answers the kind.
 *
 * <p><b>Results.</b> Action members (Set*, RegisterOutParameter, Execute, ExecuteAsync, Cancel,
 * Reset, CloseStatement) answer 0 for success and 1 for failure, and never let an exception
 * escape. The getters of out parameters ({@code GetParm*}, {@code GetYear} .. {@code GetSecond},
 * {@code WasNull}) and {@code GetNextRowSet}, which the interface calls with an error slot, throw
 * on failure; their failure is also kept for {@link #GetLastError}. Every member except
 * {@code GetLastError} clears the last error when it starts.
 *
 * <p><b>Values.</b> Bound values stay set after an execute (parameters are never cleared), so
 * the interface re-sends only values that changed. Decimals cross as plain decimal text
 * ({@link BigDecimal#toPlainString}), never in exponent form. {@code SetDate} and {@code SetTimestamp}
 * receive years since 1900 and add 1900; months are 1 to 12 throughout, and the date getters
 * answer full years. ASCII streams carry UTF-8 text.
 *
 * <p><b>Asynchronous execution.</b> {@code ExecuteAsync(seconds)} starts the execute on a worker
 * thread; seconds above 0 become the statement's query timeout (0: none). {@code PeekExecuteAsync}
 * answers 1 while it runs, 0 when it ended well, -1 when it failed (the failure is then kept for
 * {@code GetLastError}). {@code Cancel} cancels the running statement; with nothing running it
 * answers 1 with a kind-3 warning.
 *
 * <p><b>Affected rows.</b> {@code GetAffectedRows} answers the update count of the last execute,
 * 0 when it gave a result set, -1 (with a kind-2 error) before any execute or while an
 * asynchronous one runs.
 */
public class LcjdbcCommand {
    private final Connection connection;
    private final int kind;
    private final String text;
    private Statement statement;
    private LcjdbcError lastError;
    private boolean closed;
    private int affectedRows = -1;
    private boolean hasResultSet;
    private boolean wasNull;

    private Thread worker;
    private volatile int asyncState;  // 1 running, 0 done, -1 failed
    private volatile LcjdbcError asyncError;
    private volatile boolean cancelRequested;  // Cancel was asked for the running execute

    LcjdbcCommand(Connection connection) throws SQLException {
        this.connection = connection;
        this.kind = 0;
        this.text = null;
        this.statement = connection.createStatement();
    }

    LcjdbcCommand(Connection connection, String sql, int kind) throws SQLException {
        this.connection = connection;
        this.kind = kind;
        this.text = sql;
        this.statement = kind == 2 ? connection.prepareCall(sql) : connection.prepareStatement(sql);
    }

    // ---- binding ------------------------------------------------------------------------

    public int SetDecimal(int index, String value) {
        if (!startBind()) return 1;
        try {
            if (value == null) {
                prepared().setNull(index, Types.DECIMAL);
                return 0;
            }
            BigDecimal d;
            try {
                d = new BigDecimal(value.trim());
            } catch (NumberFormatException e) {
                return fail(1, "Not a decimal number: " + value);
            }
            prepared().setBigDecimal(index, d);
            return 0;
        } catch (Throwable t) {
            return fail(t);
        }
    }

    public int SetString(int index, String value) {
        if (!startBind()) return 1;
        try {
            prepared().setString(index, value);
            return 0;
        } catch (Throwable t) {
            return fail(t);
        }
    }

    public int SetDouble(int index, double value) {
        if (!startBind()) return 1;
        try {
            prepared().setDouble(index, value);
            return 0;
        } catch (Throwable t) {
            return fail(t);
        }
    }

    public int SetFloat(int index, float value) {
        if (!startBind()) return 1;
        try {
            prepared().setFloat(index, value);
            return 0;
        } catch (Throwable t) {
            return fail(t);
        }
    }

    public int SetInt(int index, int value) {
        if (!startBind()) return 1;
        try {
            prepared().setInt(index, value);
            return 0;
        } catch (Throwable t) {
            return fail(t);
        }
    }

    public int SetShort(int index, short value) {
        if (!startBind()) return 1;
        try {
            prepared().setShort(index, value);
            return 0;
        } catch (Throwable t) {
            return fail(t);
        }
    }

    /** Binds a date; year is years since 1900, month 1 to 12. */
    public int SetDate(int index, int year, int month, int day) {
        if (!startBind()) return 1;
        try {
            java.time.LocalDate date = java.time.LocalDate.of(year + 1900, month, day);
            if (countsDaysAsJavaTime()) {
                prepared().setObject(index, date);
                return 0;
            }
            java.sql.Date legacy = java.sql.Date.valueOf(date);
            if (!legacy.toLocalDate().equals(date)) return fail(1, notCarried("date", date.toString()));
            prepared().setDate(index, legacy);
            return 0;
        } catch (java.time.DateTimeException e) {
            return fail(1, "Not a valid date: " + (year + 1900) + "-" + month + "-" + day);
        } catch (Throwable t) {
            return fail(t);
        }
    }

    public int SetTime(int index, int hour, int minute, int second) {
        if (!startBind()) return 1;
        try {
            prepared().setTime(index, Time.valueOf(java.time.LocalTime.of(hour, minute, second)));
            return 0;
        } catch (java.time.DateTimeException e) {
            return fail(1, "Not a valid time: " + hour + ":" + minute + ":" + second);
        } catch (Throwable t) {
            return fail(t);
        }
    }

    /** Binds a timestamp; year is years since 1900, month 1 to 12. */
    public int SetTimestamp(int index, int year, int month, int day, int hour, int minute, int second) {
        if (!startBind()) return 1;
        try {
            LocalDateTime value = LocalDateTime.of(year + 1900, month, day, hour, minute, second);
            if (countsDaysAsJavaTime()) {
                prepared().setObject(index, value);
                return 0;
            }
            Timestamp legacy = Timestamp.valueOf(value);
            if (!legacy.toLocalDateTime().equals(value)) {
                return fail(1, notCarried("timestamp", value.toLocalDate() + " " + value.toLocalTime()));
            }
            prepared().setTimestamp(index, legacy);
            return 0;
        } catch (java.time.DateTimeException e) {
            return fail(1, "Not a valid timestamp");
        } catch (Throwable t) {
            return fail(t);
        }
    }

    /** Binds text from a stream of UTF-8 bytes. */
    public int SetAsciiStream(int index, InputStream stream, int length) {
        if (!startBind()) return 1;
        try {
            String value = new String(readAll(stream, length), StandardCharsets.UTF_8);
            try {
                prepared().setCharacterStream(index, new StringReader(value), value.length());
            } catch (SQLFeatureNotSupportedException e) {
                prepared().setString(index, value);
            }
            return 0;
        } catch (Throwable t) {
            return fail(t);
        }
    }

    public int SetBinaryStream(int index, InputStream stream, int length) {
        if (!startBind()) return 1;
        try {
            byte[] value = readAll(stream, length);
            prepared().setBytes(index, value);
            return 0;
        } catch (Throwable t) {
            return fail(t);
        }
    }

    public int SetNull(int index, int code) {
        if (!startBind()) return 1;
        try {
            prepared().setNull(index, IsJdbcType(code) ? code : Types.NULL);
            return 0;
        } catch (Throwable t) {
            return fail(t);
        }
    }

    public int RegisterOutParameter(int index, int code) {
        if (!startCall()) return 1;
        try {
            callable().registerOutParameter(index, code);
            return 0;
        } catch (Throwable t) {
            return fail(t);
        }
    }

    public int RegisterOutParameter(int index, int code, int scale) {
        if (!startCall()) return 1;
        try {
            callable().registerOutParameter(index, code, scale);
            return 0;
        } catch (Throwable t) {
            return fail(t);
        }
    }

    // ---- out parameters (called with an error slot: they throw) -----------------------

    public int GetParmInt(int index) throws SQLException {
        return kept(cs -> {
            int v = cs.getInt(index);
            wasNull = cs.wasNull();
            return v;
        });
    }

    public short GetParmShort(int index) throws SQLException {
        return kept(cs -> {
            short v = cs.getShort(index);
            wasNull = cs.wasNull();
            return v;
        });
    }

    public float GetParmFloat(int index) throws SQLException {
        return kept(cs -> {
            float v = cs.getFloat(index);
            wasNull = cs.wasNull();
            return v;
        });
    }

    public double GetParmDouble(int index) throws SQLException {
        return kept(cs -> {
            double v = cs.getDouble(index);
            wasNull = cs.wasNull();
            return v;
        });
    }

    public String GetParmString(int index) throws SQLException {
        return kept(cs -> {
            String v = cs.getString(index);
            wasNull = v == null;
            return v;
        });
    }

    /** The decimal text of an out parameter at the given scale (rounded half up). */
    public String GetParmDecimal(int index, int scale) throws SQLException {
        return kept(cs -> {
            BigDecimal v = cs.getBigDecimal(index);
            wasNull = v == null;
            if (v == null) return null;
            if (scale >= 0) v = v.setScale(scale, RoundingMode.HALF_UP);
            return v.toPlainString();
        });
    }

    public short GetYear(int index, int code) throws SQLException {
        LocalDateTime v = outDateTime(index, code);
        return v == null ? 0 : (short) v.getYear();
    }

    public byte GetMonth(int index, int code) throws SQLException {
        LocalDateTime v = outDateTime(index, code);
        return v == null ? 0 : (byte) v.getMonthValue();
    }

    public byte GetDay(int index, int code) throws SQLException {
        LocalDateTime v = outDateTime(index, code);
        return v == null ? 0 : (byte) v.getDayOfMonth();
    }

    public byte GetHour(int index, int code) throws SQLException {
        LocalDateTime v = outDateTime(index, code);
        return v == null ? 0 : (byte) v.getHour();
    }

    public byte GetMinute(int index, int code) throws SQLException {
        LocalDateTime v = outDateTime(index, code);
        return v == null ? 0 : (byte) v.getMinute();
    }

    public byte GetSecond(int index, int code) throws SQLException {
        LocalDateTime v = outDateTime(index, code);
        return v == null ? 0 : (byte) v.getSecond();
    }

    /** True when the out parameter read last was SQL NULL. */
    public boolean WasNull() throws SQLException {
        outCall();
        return wasNull;
    }

    // ---- execution --------------------------------------------------------------------

    /** Executes the prepared statement; 0 success. */
    public int Execute() {
        if (!start()) return 1;
        if (kind == 0) return fail(2, "A command without text executes texts only");
        if (running()) return fail(2, "An asynchronous execute is still running");
        try {
            record(prepared().execute());
            return 0;
        } catch (Throwable t) {
            affectedRows = -1;
            return fail(t);
        }
    }

    /** Executes a text on a command without text; 0 success. */
    public int Execute(String sql) {
        if (!start()) return 1;
        if (kind != 0) return fail(2, "A prepared command executes its own text only");
        if (sql == null || sql.trim().isEmpty()) return fail(1, "No statement text");
        try {
            record(statement.execute(sql));
            return 0;
        } catch (Throwable t) {
            affectedRows = -1;
            return fail(t);
        }
    }

    /** Starts the execute on a worker thread; seconds above 0 are the query timeout. 0 success. */
    public int ExecuteAsync(int seconds) {
        if (!start()) return 1;
        if (kind == 0) return fail(2, "A command without text executes texts only");
        if (running()) return fail(2, "An asynchronous execute is still running");
        try {
            statement.setQueryTimeout(Math.max(seconds, 0));
        } catch (Throwable t) {
            return fail(t);
        }
        asyncError = null;
        affectedRows = -1;
        cancelRequested = false;
        final PreparedStatement ps = prepared();
        Thread w = new Thread(() -> {
            try {
                if (cancelRequested) throw new SQLException("The statement was cancelled before it started");
                boolean rs = ps.execute();
                synchronized (LcjdbcCommand.this) {
                    record(rs);
                }
                asyncState = 0;
            } catch (Throwable t) {
                asyncError = LcjdbcError.FromThrowable(t);
                asyncState = -1;
            }
        }, "lcjdbc-execute");
        try {
            w.setDaemon(true);
            asyncState = 1;
            worker = w;
            w.start();
            return 0;
        } catch (Throwable t) {
            asyncState = 0;
            worker = null;
            return fail(t);
        }
    }

    /** 1 while the asynchronous execute runs, 0 when it ended well, -1 when it failed. */
    public int PeekExecuteAsync() {
        lastError = null;
        int state = asyncState;
        if (state == -1) lastError = asyncError;
        if (state != 1) join();
        return state;
    }

    /**
     * Cancels the running statement; 0 success, 1 with a warning when none runs.
     *
     * <p>A driver ignores a cancel that arrives before its statement has really started on the
     * worker thread, so the cancel is marked for the worker and repeated every 100 ms while the
     * worker still runs, for at most ten seconds.
     */
    public int Cancel() {
        if (!start()) return 1;
        if (!running()) return fail(3, "Nothing to cancel: no statement is running");
        cancelRequested = true;
        try {
            statement.cancel();
        } catch (Throwable t) {
            return fail(t);
        }
        final Thread w = worker;
        final Statement s = statement;
        Thread again = new Thread(() -> {
            for (int i = 0; i < 100 && w != null && w.isAlive(); i++) {
                try {
                    Thread.sleep(100);
                    if (w.isAlive()) s.cancel();
                } catch (Throwable ignored) {
                    return;  // interrupted or the statement is closed: nothing left to cancel
                }
            }
        }, "lcjdbc-cancel");
        again.setDaemon(true);
        again.start();
        return 0;
    }

    /** The current result set, null when the last execute gave none. */
    public LcjdbcRowSet GetRowSet() {
        if (!start()) return null;
        if (running()) {
            fail(2, "An asynchronous execute is still running");
            return null;
        }
        try {
            ResultSet rs = statement.getResultSet();
            if (rs == null) {
                fail(2, "The statement gave no result set");
                return null;
            }
            return new LcjdbcRowSet(rs);
        } catch (Throwable t) {
            fail(t);
            return null;
        }
    }

    /** The next result set, skipping update counts; null when there is none. Throws on failure. */
    public LcjdbcRowSet GetNextRowSet() throws SQLException {
        if (!start()) throw new SQLException(lastError.GetError());
        try {
            while (true) {
                if (statement.getMoreResults()) return new LcjdbcRowSet(statement.getResultSet());
                if (statement.getUpdateCount() == -1) return null;
            }
        } catch (SQLException e) {
            fail(e);
            throw e;
        }
    }

    /** The update count of the last execute (see the class comment). */
    public int GetAffectedRows() {
        lastError = null;
        if (running() || affectedRows < 0) {
            fail(2, "No execute has ended");
            return -1;
        }
        return affectedRows;
    }

    /** The CommandKind. */
    public int GetStatementType() {
        lastError = null;
        return kind;
    }

    /** Readies a command without text for the next text; 0 success, -1 failure. */
    public int Reset() {
        if (!start()) return -1;
        if (running()) {
            fail(2, "An asynchronous execute is still running");
            return -1;
        }
        try {
            ResultSet rs = statement.getResultSet();
            if (rs != null) rs.close();
            affectedRows = -1;
            hasResultSet = false;
            return 0;
        } catch (Throwable t) {
            fail(t);
            return -1;
        }
    }

    /** The last failure's details, null when the last member succeeded. */
    public LcjdbcError GetLastError() {
        return lastError;
    }

    /** Closes the statement (cancelling a running execute); 0 success. */
    public int CloseStatement() {
        lastError = null;
        if (closed) return 0;
        closed = true;
        try {
            if (running()) {
                try {
                    statement.cancel();
                } catch (Throwable ignored) {
                    // closing goes on
                }
            }
            join();
            statement.close();
            return 0;
        } catch (Throwable t) {
            return fail(t);
        }
    }

    // ---- inner working ------------------------------------------------------------------

    private synchronized void record(boolean resultSet) throws SQLException {
        hasResultSet = resultSet;
        affectedRows = resultSet ? 0 : Math.max(statement.getUpdateCount(), 0);
    }

    private boolean running() {
        return asyncState == 1 && worker != null && worker.isAlive();
    }

    private void join() {
        Thread w = worker;
        if (w == null) return;
        try {
            w.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        worker = null;
    }

    private boolean start() {
        lastError = null;
        if (closed) {
            fail(2, "The command is closed");
            return false;
        }
        return true;
    }

    private boolean startBind() {
        if (!start()) return false;
        if (kind == 0) {
            fail(2, "A command without text takes no parameters");
            return false;
        }
        if (running()) {
            fail(2, "An asynchronous execute is still running");
            return false;
        }
        return true;
    }

    private boolean startCall() {
        if (!start()) return false;
        if (kind != 2) {
            fail(2, "Only a procedure call has out parameters");
            return false;
        }
        return true;
    }

    private CallableStatement outCall() throws SQLException {
        if (!startCall()) throw new SQLException(lastError.GetError());
        return callable();
    }

    /** A read of the call's out parameters. */
    private interface OutRead<T> {
        T read(CallableStatement cs) throws SQLException;
    }

    /** Runs `read` on the call; what it raises is kept as the last error too, then thrown. */
    private <T> T kept(OutRead<T> read) throws SQLException {
        CallableStatement cs = outCall();
        try {
            return read.read(cs);
        } catch (SQLException | RuntimeException e) {
            lastError = LcjdbcError.FromThrowable(e);
            throw e;
        }
    }

    private LocalDateTime outDateTime(int index, int code) throws SQLException {
        return kept(cs -> dateTimeOf(cs, index, code));
    }

    private LocalDateTime dateTimeOf(CallableStatement cs, int index, int code) throws SQLException {
        LocalDateTime v;
        switch (code) {
            case Types.DATE: {
                java.sql.Date d = cs.getDate(index);
                v = d == null ? null : d.toLocalDate().atStartOfDay();
                break;
            }
            case Types.TIME: {
                Time t = cs.getTime(index);
                v = t == null ? null : t.toLocalTime().atDate(java.time.LocalDate.of(1900, 1, 1));
                break;
            }
            default: {
                Timestamp ts = cs.getTimestamp(index);
                v = ts == null ? null : ts.toLocalDateTime();
            }
        }
        wasNull = v == null;
        return v;
    }

    private PreparedStatement prepared() {
        return (PreparedStatement) statement;
    }

    private CallableStatement callable() {
        return (CallableStatement) statement;
    }

    /**
     * True when the driver is one that converts the class library's older date types through
     * their instant, in a calendar without the Julian days before October 15, 1582, so that such
     * a date would be stored days away from the one bound; its own java.time conversion keeps it.
     * The other drivers keep the older types' fields, and their stored forms stay as they were.
     */
    private boolean countsDaysAsJavaTime() {
        return statement.getClass().getName().startsWith("org.h2.");
    }

    /**
     * The refusal of a date the older types cannot carry: the ten days that the Gregorian
     * reform left out, October 5 to 14, 1582, which they would move ten days on.
     */
    private static String notCarried(String kind, String value) {
        return "Not a " + kind + " the driver can be given: " + value
                + " (October 5 to 14, 1582 lie in the days the calendar reform left out)";
    }

    private int fail(int kind, String text) {
        lastError = LcjdbcError.Own(kind, text);
        return 1;
    }

    private int fail(Throwable t) {
        lastError = LcjdbcError.FromThrowable(t);
        return 1;
    }

    private static byte[] readAll(InputStream in, int length) throws java.io.IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream(Math.max(length, 0));
        byte[] buf = new byte[8192];
        int left = length < 0 ? Integer.MAX_VALUE : length;
        while (left > 0) {
            int n = in.read(buf, 0, Math.min(buf.length, left));
            if (n < 0) break;
            out.write(buf, 0, n);
            left -= n;
        }
        return out.toByteArray();
    }

    /** The codes java.sql.Types defines. */
    private static final java.util.Set<Integer> JDBC_TYPES = new java.util.HashSet<>();

    static {
        for (java.lang.reflect.Field f : Types.class.getFields()) {
            try {
                if (f.getType() == int.class) JDBC_TYPES.add(f.getInt(null));
            } catch (IllegalAccessException e) {
                // public static fields only
            }
        }
    }

    /** True for a code that java.sql.Types defines (a special code of the interface is not one). */
    static boolean IsJdbcType(int code) {
        return JDBC_TYPES.contains(code);
    }

    /** The statement text (null for a command without text). */
    String Text() {
        return text;
    }
}
