package com.velmor.loomcraft.jdbc;

import java.io.ByteArrayInputStream;
import java.io.InputStream;
import java.math.BigDecimal;
import java.nio.charset.StandardCharsets;
import java.sql.ResultSet;
import java.sql.ResultSetMetaData;
import java.sql.SQLException;
import java.sql.SQLFeatureNotSupportedException;
import java.sql.Time;
import java.sql.Timestamp;
import java.sql.Types;
import java.time.LocalDate;
import java.time.LocalDateTime;
import java.time.LocalTime;
import java.time.YearMonth;
import java.time.ZoneOffset;
import java.time.temporal.Temporal;
import java.util.Arrays;
import java.util.Calendar;
import java.util.GregorianCalendar;
import java.util.Set;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * One result set of the database interface, over plain JDBC.
 *
 * <p><b>Failures.</b> {@code FetchNext} answers 1 for a row, 0 at the end and -1 on failure, the
 * failure kept for {@link #GetLastError} (kind 0 for the driver's SQLException). Every other
 * member is called by the interface with an error slot and throws on failure: the driver's own
 * exception as it is (then {@code GetLastError} answers null, and the interface shows the
 * exception's text), or, for a member called in a wrong state (a closed row set, no current row,
 * a row set past its end), an {@link IllegalStateException} whose kind-2 error is also kept for
 * {@code GetLastError}. {@code CloseResultSet} never throws. Every member except
 * {@code GetLastError} clears the last error when it starts.
 *
 * <p><b>Lengths.</b> {@code GetColumnLength} of a character or binary column answers the driver's
 * precision when it is 1 to 32767, and 32767 when the driver reports 0, a negative value or more
 * than 32767. Of other columns it answers the precision, or the display size when the precision
 * is not above 0.
 *
 * <p><b>Values.</b> Type codes pass through as the driver reports them. Decimal and numeric
 * columns read as text are plain decimal text ({@link BigDecimal#toPlainString}). The date getters
 * answer full years (signed: 1 BC is year 0) and months 1 to 12; a date whose year the
 * interface's record cannot hold fails with a kind-1 error naming the column and the years it
 * holds. A value the driver holds but cannot give as a date or a time of day (a zero date, the
 * zero year of a year column described as a date, a time beyond a day or below zero) fails the
 * same way, never moved to a neighbouring value or to NULL.
 * {@code GetAsciiStream} delivers the column's text as
 * UTF-8 bytes. {@code WasNull} answers whether the value read last was SQL NULL.
 */
public class LcjdbcRowSet {
    /** The largest column length answered for character and binary columns. */
    static final int MAX_LENGTH = 32767;

    /**
     * The full years the interface's date record holds: it keeps years since 1900 in 16 bits,
     * -32767 of them marking a value without a date, and the year members answer a short.
     */
    static final int LOWEST_YEAR = 1900 - 32768;
    static final int HIGHEST_YEAR = Short.MAX_VALUE;
    static final int NO_DATE_YEAR = 1900 - 32767;
    /** An instant before which a date may lie before year 1 and so needs its era. */
    private static final long BEFORE_YEAR_TWO =
            LocalDate.of(2, 1, 1).atStartOfDay(ZoneOffset.UTC).toInstant().toEpochMilli() + 2L * 86400000L;

    /**
     * The result-set metadata classes of drivers that describe a result's columns once, from the
     * statement, so that a column's type code is the same on every row. Another driver may
     * answer from the value of the current row (one with a type per value does), so it is asked
     * at every value.
     */
    private static final Set<String> FIXED_TYPE_METADATA = Set.of(
            "org.h2.jdbc.JdbcResultSetMetaData",
            "org.hsqldb.jdbc.JDBCResultSetMetaData",
            "org.apache.derby.impl.jdbc.EmbedResultSetMetaData",
            "org.postgresql.jdbc.PgResultSetMetaData");

    /** The texts of a numeric value that is no number: a NaN or an infinity, with a sign. */
    private static final Pattern NOT_A_NUMBER =
            Pattern.compile("[+-]?(nan|inf|infinity)", Pattern.CASE_INSENSITIVE);

    /**
     * PostgreSQL's result sets and the interface of their metadata: getBytes of a column that is
     * not binary data answers the text the server sent, from which the driver reads the typed
     * values.
     */
    private static final String SERVER_TEXT_RESULT_SET = "org.postgresql.jdbc.PgResultSet";
    private static final String SERVER_TEXT_METADATA = "org.postgresql.PGResultSetMetaData";

    private final ResultSet rs;
    /** Owner columns are read from the catalog columns (see the constructor). */
    private final boolean catalogOwners;
    private ResultSetMetaData meta;
    /** The metadata is of {@link #FIXED_TYPE_METADATA}: column types are kept once asked. */
    private boolean fixedTypes;
    /** Per column, when {@link #fixedTypes}: its type code, and whether it was asked. */
    private int[] types = new int[0];
    private boolean[] typeKnown = new boolean[0];
    LcjdbcError lastError;
    private LcjdbcRowBlock block;
    private boolean closed;
    private boolean pastEnd;
    private boolean onRow;
    private boolean wasNull;
    /** Per column: its driver has no java.time conversion of its dates (see datePart). */
    private boolean[] legacyDates;
    /** Per column: the driver's java.time conversion has given one of its values. */
    private boolean[] convertedDates;
    /** Per column: 0 not yet asked, 1 a year column described as a date (see yearDate), 2 not. */
    private byte[] yearDates;
    /**
     * Per column: a DATE column of a driver that describes it alike on every row, no year
     * column, whose dates the driver's java.time conversion gives (see GetDateOfDay).
     */
    private boolean[] convertedDays;
    /** The time read last through the driver's java.time conversion was 24:00:00 (see IsEndOfDay). */
    private boolean endOfDay;

    /** Wraps a driver result set. */
    public LcjdbcRowSet(ResultSet rs) {
        this(rs, false);
    }

    /**
     * Wraps a catalog list of the driver; with `catalogOwners` (a driver whose owners are its
     * catalogs) a column asked for by a name that ends in "SCHEM" is read from the one that ends
     * in "CAT" instead: TABLE_SCHEM from TABLE_CAT, PKTABLE_SCHEM from PKTABLE_CAT.
     */
    LcjdbcRowSet(ResultSet rs, boolean catalogOwners) {
        this.rs = rs;
        this.catalogOwners = catalogOwners;
    }

    /** Closes the result set; 0 success. Never throws. */
    public int CloseResultSet() {
        lastError = null;
        if (block != null) block.stopAhead();
        if (closed) return 0;
        closed = true;
        try {
            if (rs != null) rs.close();
            return 0;
        } catch (Throwable t) {
            lastError = LcjdbcError.FromThrowable(t);
            return 1;
        }
    }

    /** The last failure's details, null when it has none of its own. */
    public LcjdbcError GetLastError() {
        return lastError;
    }

    // ---- description ------------------------------------------------------------------

    public int GetColumnCount() throws SQLException {
        return meta().getColumnCount();
    }

    public String GetColumnName(int i) throws SQLException {
        ResultSetMetaData m = meta();
        String label = m.getColumnLabel(i);
        return label == null || label.isEmpty() ? m.getColumnName(i) : label;
    }

    public int GetColumnType(int i) throws SQLException {
        return meta().getColumnType(i);
    }

    public int GetColumnLength(int i) throws SQLException {
        ResultSetMetaData m = meta();
        int p = m.getPrecision(i);
        if (IsCharOrBinary(m.getColumnType(i))) return p >= 1 && p <= MAX_LENGTH ? p : MAX_LENGTH;
        return p > 0 ? p : m.getColumnDisplaySize(i);
    }

    public int GetScale(int i) throws SQLException {
        return meta().getScale(i);
    }

    public int GetPrecision(int i) throws SQLException {
        return meta().getPrecision(i);
    }

    public int IsNullable(int i) throws SQLException {
        return meta().isNullable(i);
    }

    public String GetColumnTypeName(int i) throws SQLException {
        return meta().getColumnTypeName(i);
    }

    public int IsAutoIncrement(int i) throws SQLException {
        return meta().isAutoIncrement(i) ? 1 : 0;
    }

    // ---- stepping -----------------------------------------------------------------------

    /** 1 for a row, 0 at the end, -1 on failure. */
    public int FetchNext() {
        lastError = null;
        if (closed) return fail("The row set is closed");
        if (pastEnd) return 0;
        try {
            if (rs.next()) {
                onRow = true;
                return 1;
            }
            onRow = false;
            pastEnd = true;
            return 0;
        } catch (Throwable t) {
            onRow = false;
            lastError = LcjdbcError.FromThrowable(t);
            return -1;
        }
    }

    // ---- values -----------------------------------------------------------------------------

    public int GetColumnInt(int i) throws SQLException {
        int v = row().getInt(i);
        wasNull = rs.wasNull();
        return v;
    }

    public int GetColumnInt(String name) throws SQLException {
        int v = row().getInt(rowIndex(name));
        wasNull = rs.wasNull();
        return v;
    }

    public short GetColumnShort(int i) throws SQLException {
        short v = row().getShort(i);
        wasNull = rs.wasNull();
        return v;
    }

    public short GetColumnShort(String name) throws SQLException {
        short v = row().getShort(rowIndex(name));
        wasNull = rs.wasNull();
        return v;
    }

    public float GetColumnFloat(int i) throws SQLException {
        float v = row().getFloat(i);
        wasNull = rs.wasNull();
        return v;
    }

    public double GetColumnDouble(int i) throws SQLException {
        double v = row().getDouble(i);
        wasNull = rs.wasNull();
        return v;
    }

    public byte GetColumnByte(int i) throws SQLException {
        byte v = row().getByte(i);
        wasNull = rs.wasNull();
        return v;
    }

    public String GetColumnString(int i) throws SQLException {
        row();
        String v;
        if (IsDecimalColumn(i)) {
            BigDecimal d = decimalOf(i);
            v = d == null ? null : d.toPlainString();
        } else {
            v = rs.getString(i);
        }
        wasNull = v == null;
        return v;
    }

    /**
     * True when the driver describes column i alike on every row (see FIXED_TYPE_METADATA) and
     * it is a decimal column when `decimal` is set, else no decimal column: then its text member
     * reads the driver's getString, or its decimal member the value without asking the type.
     * False when the driver cannot tell.
     */
    boolean IsFixedColumn(int i, boolean decimal) {
        try {
            meta();
            return fixedTypes && IsDecimalColumn(i) == decimal;
        } catch (Throwable t) {
            return false;
        } finally {
            lastError = null;
        }
    }

    /**
     * The driver's result set, for the row block: it reads the current row's values straight
     * from it where the members would add only checks that hold for the whole column.
     */
    ResultSet DriverResultSet() {
        return rs;
    }

    /** True when column i is DECIMAL or NUMERIC, whose text is the plain text of its value. */
    boolean IsDecimalColumn(int i) throws SQLException {
        int type = columnType(i);
        return type == Types.DECIMAL || type == Types.NUMERIC;
    }

    /** The value of decimal column i, null for SQL NULL: what the text member reads. */
    BigDecimal GetColumnDecimal(int i) throws SQLException {
        row();
        BigDecimal d = decimalOf(i);
        wasNull = d == null;
        return d;
    }

    /**
     * The decimal of column i of the current row. A value the column holds that is no number
     * (a NaN or an infinity, which a decimal cannot be) fails as a kind-1 error that names the
     * column; any other failure of the driver stays its own.
     */
    private BigDecimal decimalOf(int i) throws SQLException {
        try {
            return rs.getBigDecimal(i);
        } catch (SQLException | IllegalArgumentException e) {
            String shown = textForMessage(i);
            if (shown == null || !NOT_A_NUMBER.matcher(shown).matches()) throw e;
            String text = "The value " + shown + " of column " + i + " (" + nameForMessage(i)
                    + ") is no number a decimal can hold";
            lastError = LcjdbcError.Own(1, text);
            throw new SQLException(text, "22003", e);
        }
    }

    public String GetColumnString(String name) throws SQLException {
        return GetColumnString(rowIndex(name));
    }

    public boolean GetColumnBoolean(String name) throws SQLException {
        boolean v = row().getBoolean(rowIndex(name));
        wasNull = rs.wasNull();
        return v;
    }

    public short GetYear(int i) throws SQLException {
        LocalDateTime v = dateTime(i);
        return v == null ? 0 : (short) v.getYear();
    }

    public byte GetMonth(int i) throws SQLException {
        LocalDateTime v = dateTime(i);
        return v == null ? 0 : (byte) v.getMonthValue();
    }

    public byte GetDay(int i) throws SQLException {
        LocalDateTime v = dateTime(i);
        return v == null ? 0 : (byte) v.getDayOfMonth();
    }

    public byte GetHour(int i) throws SQLException {
        LocalDateTime v = dateTime(i);
        return v == null ? 0 : (byte) v.getHour();
    }

    public byte GetMinute(int i) throws SQLException {
        LocalDateTime v = dateTime(i);
        return v == null ? 0 : (byte) v.getMinute();
    }

    public byte GetSecond(int i) throws SQLException {
        LocalDateTime v = dateTime(i);
        return v == null ? 0 : (byte) v.getSecond();
    }

    /** The value of date, time or timestamp column i, read once; null for SQL NULL. */
    LocalDateTime GetDateTime(int i) throws SQLException {
        return dateTime(i);
    }

    /**
     * True when column i of the current row is SQL NULL. Answers for the column itself, so the
     * interface can report the null indicator of a column whose value it does not read.
     */
    public boolean IsColumnNull(int i) throws SQLException {
        row().getObject(i);
        wasNull = rs.wasNull();
        return wasNull;
    }

    /**
     * Packs the next rows into `out` for the interface, each column read in the form `forms`
     * names (one character per column, see {@link LcjdbcRowBlock}); answers the bytes used. The
     * values, indicators and failures are those of the per-column members; a failure ends the
     * array and is raised again by {@link #BlockFailure} when the interface reaches it. Leaves no
     * last error; answers -1 (kind 2 kept) only when the array could not be filled at all.
     *
     * <p>With `readAhead`, the rows that follow an array that more rows may follow are packed
     * ahead while the interface serves it (see {@link LcjdbcRowBlock}), in the forms of this
     * call, which each array names. The interface calls {@link #StopReading} before any other
     * call into the row set or its connection.
     */
    public int FetchBlock(String forms, byte[] out, boolean readAhead) {
        try {
            if (block == null) block = new LcjdbcRowBlock();
            int used = block.next(this, block.forms(forms), out, readAhead);
            lastError = null;
            return used;
        } catch (Throwable t) {
            lastError = LcjdbcError.Own(2, "The rows could not be packed: " + t);
            return -1;
        }
    }

    /**
     * Ends the rows being packed ahead at the next row's start and waits for them; the next
     * {@link #FetchBlock} answers what was packed. 0; never throws.
     */
    public int StopReading() {
        if (block != null) block.stopAhead();
        return 0;
    }

    /**
     * Gives again the failure that the last packed rows ended with, as the failing member gave
     * it: restores the last error then, and raises what that member raised (-1 when it raised
     * nothing, as stepping does).
     */
    public int BlockFailure() throws Throwable {
        Throwable t = block == null ? null : block.thrown;
        lastError = block == null ? null : block.thrownError;
        if (block != null) {
            block.thrown = null;
            block.thrownError = null;
        }
        if (t != null) throw t;
        return -1;
    }

    /**
     * True when the values of column i arrive as the server's own text of the database type
     * `typeName`, which {@link #ServerText} then answers unchanged: a column of that type in a
     * PostgreSQL result sent in text format, whose driver reads its typed values from that text.
     * Asked once per column; false whenever the driver cannot tell.
     */
    boolean HasServerText(int i, String typeName) {
        try {
            if (!SERVER_TEXT_RESULT_SET.equals(rs.getClass().getName())) return false;
            ResultSetMetaData m = meta();
            if (!typeName.equals(m.getColumnTypeName(i))) return false;
            Class<?> described = Class.forName(SERVER_TEXT_METADATA, false, m.getClass().getClassLoader());
            if (!described.isInstance(m)) return false;
            Object format = described.getMethod("getFormat", int.class).invoke(m, i);
            return format instanceof Integer && (Integer) format == 0;
        } catch (Throwable t) {
            return false;
        } finally {
            lastError = null;
        }
    }

    /**
     * The server's text of column i of the current row, as the driver received it; null for SQL
     * NULL. Only for a column of {@link #HasServerText}.
     */
    byte[] ServerText(int i) throws SQLException {
        byte[] v = row().getBytes(i);
        wasNull = v == null;
        return v;
    }

    /** True when the value read last was SQL NULL. */
    public boolean WasNull() {
        lastError = null;
        return wasNull;
    }

    /** The column's text as a stream of UTF-8 bytes; null for SQL NULL. */
    public InputStream GetAsciiStream(int i) throws SQLException {
        String v = row().getString(i);
        wasNull = v == null;
        return v == null ? null : new ByteArrayInputStream(v.getBytes(StandardCharsets.UTF_8));
    }

    /** The column's bytes as a stream; null for SQL NULL. */
    public InputStream GetBinaryStream(int i) throws SQLException {
        byte[] v = row().getBytes(i);
        wasNull = v == null;
        return v == null ? null : new ByteArrayInputStream(v);
    }

    // ---- inner working ----------------------------------------------------------------------

    private ResultSetMetaData meta() throws SQLException {
        lastError = null;
        if (closed) throw state("The row set is closed");
        if (meta == null) {
            meta = rs.getMetaData();
            fixedTypes = meta != null && FIXED_TYPE_METADATA.contains(meta.getClass().getName());
        }
        return meta;
    }

    /**
     * The type code of column i as the metadata answers it: asked once per column where the
     * driver's answer cannot change from row to row, else at every call. A failed answer is
     * not kept.
     */
    private int columnType(int i) throws SQLException {
        ResultSetMetaData m = meta();
        if (!fixedTypes || i < 1) return m.getColumnType(i);
        if (i < typeKnown.length && typeKnown[i]) return types[i];
        int type = m.getColumnType(i);
        if (i >= typeKnown.length) {
            types = Arrays.copyOf(types, i + 1);
            typeKnown = Arrays.copyOf(typeKnown, i + 1);
        }
        types[i] = type;
        typeKnown[i] = true;
        return type;
    }

    private ResultSet row() {
        lastError = null;
        if (closed) throw state("The row set is closed");
        if (pastEnd) throw state("The row set is past its end");
        if (!onRow) throw state("The row set has no current row");
        return rs;
    }

    private int rowIndex(String name) throws SQLException {
        if (catalogOwners && name.regionMatches(true, name.length() - 5, "SCHEM", 0, 5)) {
            name = name.substring(0, name.length() - 5) + "CAT";
        }
        return row().findColumn(name);
    }

    private LocalDateTime dateTime(int i) throws SQLException {
        row();
        int type = columnType(i);
        Temporal part = datePart(i, type);
        LocalDateTime v = part instanceof LocalDate ? ((LocalDate) part).atStartOfDay() : (LocalDateTime) part;
        wasNull = v == null;
        if (v != null && type != Types.TIME && !IsHeldYear(v.getYear())) throw dateOutOfRange(i);
        return v;
    }

    /**
     * The date of column i as {@link #GetDateTime} reads it, without its time of day: the same
     * value, failures and NULL; made without a date-time where the driver gives a date.
     */
    LocalDate GetDateOfDay(int i) throws SQLException {
        row();
        if (convertedDays != null && i > 0 && i < convertedDays.length && convertedDays[i]) return convertedDay(i);
        int type = columnType(i);
        Temporal part = datePart(i, type);
        LocalDate v = part instanceof LocalDate ? (LocalDate) part : part == null ? null : ((LocalDateTime) part).toLocalDate();
        wasNull = v == null;
        if (v != null && type != Types.TIME && !IsHeldYear(v.getYear())) throw dateOutOfRange(i);
        if (v != null && type == Types.DATE && fixedTypes && i > 0 && i < legacyDates.length && !legacyDates[i]
                && convertedDates[i] && yearDates[i] == 2) {
            convertedDays[i] = true;
        }
        return v;
    }

    /**
     * GetDateOfDay of a column of {@link #convertedDays}: the driver's java.time conversion of
     * the value, with the NULL and failures that datePart gives for such a column, without
     * asking the column's type and kind again.
     */
    private LocalDate convertedDay(int i) throws SQLException {
        LocalDate v;
        try {
            v = rs.getObject(i, LocalDate.class);
        } catch (SQLFeatureNotSupportedException | RuntimeException | AbstractMethodError e) {
            // As datePart: the column is read through the older types from now on.
            convertedDays[i] = false;
            legacyDates[i] = true;
            return GetDateOfDay(i);
        } catch (SQLException e) {
            throw notADate(i, e.getMessage());
        }
        if (v == null && !rs.wasNull()) throw notADate(i, null);
        wasNull = v == null;
        if (v != null && !IsHeldYear(v.getYear())) throw dateOutOfRange(i);
        return v;
    }

    /**
     * A date, date-time or time value as the driver holds it (a time on 1900-01-01, a date that
     * the driver's java.time conversion gives as a date). The
     * driver's own java.time conversion comes first: the class library's older types count days
     * before 1582 in another calendar, so a driver that converts through them moves such dates,
     * and they carry a time beyond a day or a zero date over into a neighbouring value. A column
     * whose driver has no such conversion for its type is read through those types from then
     * on. A refusal that blames the value (see IsValueRefusal), any refusal on a column whose
     * values converted before, a value answered as none that is no SQL NULL, and a time of
     * 24:00:00 (see IsEndOfDay), is the value's own: it fails naming the column.
     */
    private Temporal datePart(int i, int type) throws SQLException {
        if (legacyDates == null) {
            legacyDates = new boolean[meta().getColumnCount() + 1];
            convertedDates = new boolean[legacyDates.length];
            yearDates = new byte[legacyDates.length];
            convertedDays = new boolean[legacyDates.length];
        }
        if (type == Types.DATE && isYearDate(i)) return yearDate(i);
        if (i > 0 && i < legacyDates.length && !legacyDates[i]) {
            // Kept small, with the older types' reads in members of their own, so that the
            // reads of every row compile together with their caller.
            Temporal v;
            endOfDay = false;
            try {
                v = convertedPart(i, type);
            } catch (SQLFeatureNotSupportedException | RuntimeException | AbstractMethodError e) {
                legacyDates[i] = true;
                return legacyPart(i, type);
            } catch (SQLException e) {
                if (convertedDates[i] || IsValueRefusal(e.getSQLState())) throw notADate(i, e.getMessage());
                legacyDates[i] = true;
                return legacyPart(i, type);
            }
            if ((v == null && !rs.wasNull()) || endOfDay) throw notADate(i, null);
            convertedDates[i] = true;
            return v;
        }
        return legacyPart(i, type);
    }

    /**
     * True when date column i holds years alone: a YEAR column that its driver describes as a
     * date (MariaDB's and MySQL's by default) and whose values it gives as January 1 of the year,
     * but whose java.time conversion it refuses, and whose zero year it gives as year 1.
     */
    private boolean isYearDate(int i) throws SQLException {
        if (i < 1 || i >= yearDates.length) return false;
        if (yearDates[i] == 0) yearDates[i] = "YEAR".equalsIgnoreCase(meta().getColumnTypeName(i)) ? (byte) 1 : (byte) 2;
        return yearDates[i] == 1;
    }

    /**
     * January 1 of the year of year column i, null for SQL NULL. The zero year (0000, which the
     * column holds beside 1901 to 2155) is no year of a date: it fails naming the column, never
     * moved to year 1 as the driver's date would.
     */
    private LocalDate yearDate(int i) throws SQLException {
        int year = rs.getInt(i);
        if (rs.wasNull()) return null;
        if (year < 1) {
            String text = "The value " + (year == 0 ? "0000" : Integer.toString(year)) + " of column " + i + " ("
                    + nameForMessage(i) + ") is no date the interface can hold: the zero year has no January 1";
            lastError = LcjdbcError.Own(1, text);
            throw new SQLException(text, "22008");
        }
        return LocalDate.of(year, 1, 1);
    }

    /**
     * A date, date-time or time value of column i through the driver's java.time conversion: a
     * date as the driver gives it, a date-time for the others. Notes in {@link #endOfDay} whether
     * a time is 24:00:00.
     */
    private Temporal convertedPart(int i, int type) throws SQLException {
        if (type == Types.TIME) {
            LocalTime t = rs.getObject(i, LocalTime.class);
            endOfDay = t != null && t.equals(LocalTime.MAX) && IsEndOfDay(rs.getString(i));
            return t == null ? null : t.atDate(LocalDate.of(1900, 1, 1));
        }
        if (type == Types.DATE) return rs.getObject(i, LocalDate.class);
        return rs.getObject(i, LocalDateTime.class);
    }

    /** A date, date-time or time value of column i through the class library's older types. */
    private LocalDateTime legacyPart(int i, int type) throws SQLException {
        if (type == Types.TIME) {
            Time t = rs.getTime(i);
            return t == null ? null : t.toLocalTime().atDate(LocalDate.of(1900, 1, 1));
        }
        // A plainly written value is its text's own: the older types would read it in the VM's
        // zone, moving a time that a change to summer time skips (02:30 on such a day), and a
        // driver that keeps dates as text parses it leniently or only in a form of its own.
        String text = rs.getString(i);
        Matcher plain = text == null ? null : PLAIN_DATE_TEXT.matcher(text);
        if (plain != null && plain.matches()) {
            LocalDateTime v = PlainDateTime(plain);
            if (v == null) throw notADate(i, null);
            return type == Types.DATE ? v.toLocalDate().atStartOfDay() : v;
        }
        if (type == Types.DATE) {
            java.sql.Date d = rs.getDate(i);
            return d == null ? null : SignedYears(d, d.toLocalDate().atStartOfDay());
        }
        Timestamp ts = rs.getTimestamp(i);
        return ts == null ? null : SignedYears(ts, ts.toLocalDateTime());
    }

    /** A date, or a date and a time of day, written plainly: no era, no zone. */
    private static final Pattern PLAIN_DATE_TEXT =
            Pattern.compile("(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d*))?)?)?");

    /**
     * The value of a text that PLAIN_DATE_TEXT matched, or null when its fields name no day or
     * time of day (2020-02-30, 2019-12-31 23:59:60): a driver that keeps dates as text would
     * convert such a text leniently into a neighbouring value.
     */
    static LocalDateTime PlainDateTime(Matcher m) {
        int year = Integer.parseInt(m.group(1)), month = Integer.parseInt(m.group(2));
        int day = Integer.parseInt(m.group(3));
        if (month < 1 || month > 12 || day < 1 || day > YearMonth.of(year, month).lengthOfMonth()) return null;
        int hour = m.group(4) == null ? 0 : Integer.parseInt(m.group(4));
        int minute = m.group(5) == null ? 0 : Integer.parseInt(m.group(5));
        int second = m.group(6) == null ? 0 : Integer.parseInt(m.group(6));
        if (hour > 23 || minute > 59 || second > 59) return null;
        String fraction = m.group(7) == null ? "" : m.group(7);
        int nanos = fraction.isEmpty() ? 0 : Integer.parseInt((fraction + "000000000").substring(0, 9));
        return LocalDateTime.of(year, month, day, hour, minute, second, nanos);
    }

    /**
     * The value as a date-time with signed years: the class library's conversion keeps the year
     * of its era and drops the era, so a date before year 1 is taken again from its calendar
     * fields, 1 BC becoming year 0 and 44 BC year -43 (the ISO numbering the drivers' own
     * date types use).
     */
    static LocalDateTime SignedYears(java.util.Date d, LocalDateTime fields) {
        if (d.getTime() >= BEFORE_YEAR_TWO) return fields;
        GregorianCalendar c = new GregorianCalendar();
        c.setTime(d);
        if (c.get(Calendar.ERA) != GregorianCalendar.BC) return fields;
        return LocalDateTime.of(1 - c.get(Calendar.YEAR), c.get(Calendar.MONTH) + 1, c.get(Calendar.DAY_OF_MONTH),
                c.get(Calendar.HOUR_OF_DAY), c.get(Calendar.MINUTE), c.get(Calendar.SECOND),
                fields.getNano());
    }

    /**
     * True when a driver's refusal of a java.time conversion with SQLSTATE `state` blames the
     * value rather than the conversion: no state, or a data exception (class 22) other than
     * 22005, the state of an assignment between types the driver does not convert. A driver
     * that does not make the conversion at all says so with that state, with a state of
     * another class (a type mismatch, 42821; a feature not supported, 0A000) or by its
     * SQLFeatureNotSupportedException.
     */
    static boolean IsValueRefusal(String state) {
        return state == null || (state.startsWith("22") && !state.equals("22005"));
    }

    /**
     * True when a time's text is the end of a day, 24:00:00 (PostgreSQL holds it; its driver
     * answers it as the last instant before midnight, which the record would keep as
     * 23:59:59). A time column of H2 can hold that last instant itself: its text says so.
     */
    static boolean IsEndOfDay(String text) {
        return text != null && text.startsWith("24:");
    }

    /** True when the interface's date record holds the full year `year`. */
    static boolean IsHeldYear(int year) {
        return year >= LOWEST_YEAR && year <= HIGHEST_YEAR && year != NO_DATE_YEAR;
    }

    /** Column i's name for an error text; "?" when the driver cannot give it. */
    private String nameForMessage(int i) {
        try {
            return GetColumnName(i);
        } catch (Throwable t) {
            return "?";
        }
    }

    /** Column i's value as the driver shows it, for an error text; null when it cannot. */
    private String textForMessage(int i) {
        try {
            return rs.getString(i);
        } catch (Throwable t) {
            return null;
        }
    }

    /** The failure of a date the interface's record cannot hold, kept as a kind-1 error. */
    private SQLException dateOutOfRange(int i) {
        String shown = textForMessage(i);
        String name = nameForMessage(i);
        String text = "The date " + (shown == null ? "" : shown + " ") + "of column " + i + " (" + name
                + ") is outside the dates the interface can hold (the years " + LOWEST_YEAR + " to "
                + HIGHEST_YEAR + ", except " + NO_DATE_YEAR + ")";
        lastError = LcjdbcError.Own(1, text);
        return new SQLException(text, "22008");
    }

    /**
     * The failure of a value the driver holds but gives as no date or time of day, kept as a
     * kind-1 error: why the driver refused it, else its text as the driver shows it.
     */
    private SQLException notADate(int i, String why) {
        // The driver's refusal shows the value; its text form may already be moved.
        String shown = why == null ? textForMessage(i) : null;
        String name = nameForMessage(i);
        String text = "The value " + (shown == null ? "" : shown + " ") + "of column " + i + " (" + name
                + ") is no date or time of day the interface can hold" + (why == null ? "" : ": " + why);
        lastError = LcjdbcError.Own(1, text);
        return new SQLException(text, "22008");
    }

    private IllegalStateException state(String text) {
        lastError = LcjdbcError.Own(2, text);
        return new IllegalStateException(text);
    }

    private int fail(String text) {
        lastError = LcjdbcError.Own(2, text);
        return -1;
    }

    /** True for the character and binary type codes. */
    static boolean IsCharOrBinary(int type) {
        switch (type) {
            case Types.CHAR:
            case Types.VARCHAR:
            case Types.LONGVARCHAR:
            case Types.NCHAR:
            case Types.NVARCHAR:
            case Types.LONGNVARCHAR:
            case Types.CLOB:
            case Types.NCLOB:
            case Types.BINARY:
            case Types.VARBINARY:
            case Types.LONGVARBINARY:
            case Types.BLOB:
                return true;
            default:
                return false;
        }
    }
}
