package com.velmor.loomcraft.jdbc;

import java.lang.invoke.MethodHandles;
import java.lang.invoke.VarHandle;
import java.math.BigDecimal;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.CharBuffer;
import java.nio.charset.CharsetEncoder;
import java.nio.charset.CoderResult;
import java.nio.charset.StandardCharsets;
import java.sql.ResultSet;
import java.time.LocalDate;
import java.time.LocalDateTime;
import java.util.ArrayDeque;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

/**
 * Rows of a row set packed into a byte array for the interface, several rows per call.
 *
 * <p>The interface names, per column, the form in which it reads the value (a text of the
 * column's forms, one character per column, {@code 'a'} plus the form). Each value is read
 * as the member of {@link LcjdbcRowSet} that the interface would call for that column reads it,
 * in the same order, so values, NULL indicators and failures are what those calls give: through
 * that member, or straight from the driver where the member would add only checks that hold for
 * the whole column.
 *
 * <p>Layout, in the platform's byte order: a header of four ints (rows, status, failing column,
 * columns) and the forms the rows were read in (one letter per column, as the interface names
 * them), then each row as an int (its size in bytes) followed by its cells. A cell is one byte (1 when
 * SQL NULL) followed by the value: nothing for an unread column; for a text an int (the length in
 * UTF-8 bytes, -1 when the text has no UTF-8 form, -2 when it is longer than {@link #LONGEST_TEXT}
 * bytes) and the bytes; 8, 4, 4, 2 or 1 bytes for a double, float, int, short or byte; for a date,
 * time or date-time the year as a short and month, day, hour, minute and second as bytes (the
 * value read once); for a decimal a byte 0 followed by the unscaled value as a long and the scale
 * as a byte when the value has at most 18 digits and a scale of 0 to 18, else a byte 1 followed
 * by the value as a text cell (the plain text the text member gives).
 *
 * <p>A double cell whose NULL byte is {@link #VALUE_TEXT} holds, instead of the 8 bytes, a text
 * cell with the server's own text of the value, a plain number that the interface converts
 * exactly as the driver would ({@link #IsPlainNumber}). Where the driver answers a column's
 * values from the server's text ({@link LcjdbcRowSet#HasServerText}), a date, a decimal or a
 * double in its plain forms is taken from that text; a value in any other form is read through
 * the member, as ever.
 *
 * <p>Status: 0 more rows may follow; 1 the end of rows follows the rows; 2 a failure follows
 * them: column 0 when stepping failed, else the failing column of the partial row that follows
 * (its cells before that column); 3 the row set stands on a row too large for the array, to be
 * read column by column.
 *
 * <p>Asked to, the rows that follow an array ending with status 0 are packed ahead, on a thread
 * of their own, while the interface serves the rows of that array: {@link #next} answers them
 * (in the forms of the call that started them, which their header names) and the thread goes on.
 * The interface makes no other call into the row set, or its connection, while rows are packed
 * ahead: it stops them first ({@link #stopAhead}), which ends them at the next row's start and
 * keeps what was packed.
 */
final class LcjdbcRowBlock {
    static final int FORM_UNREAD = 0;
    static final int FORM_TEXT = 1;
    static final int FORM_DOUBLE = 2;
    static final int FORM_FLOAT = 3;
    static final int FORM_INT = 4;
    static final int FORM_SHORT = 5;
    static final int FORM_BYTE = 6;
    static final int FORM_DATE = 7;
    static final int FORM_TIME = 8;
    static final int FORM_DATETIME = 9;
    static final int FORM_DECIMAL = 10;

    /** The NULL byte of a cell whose value follows as its text (see above). */
    static final byte VALUE_TEXT = 2;

    /** A decimal cell's kinds: the unscaled value and scale, or the text. */
    static final byte DECIMAL_EXACT = 0;
    static final byte DECIMAL_TEXT = 1;
    /** Most digits, and largest scale, of a decimal sent as its unscaled value. */
    static final int EXACT_DIGITS = 18;

    static final int STATUS_MORE = 0;
    static final int STATUS_END = 1;
    static final int STATUS_FAILED = 2;
    static final int STATUS_TOO_LARGE = 3;

    /** The longest text shipped, in UTF-8 bytes: the most a fetched text can hold. */
    static final int LONGEST_TEXT = 32767;
    /** Rows answered at most per call. */
    static final int MOST_ROWS = 4096;

    private static final int HEADER = 16;

    /** The threads that pack rows ahead; they hold up no exit of the VM. */
    private static final ExecutorService AHEAD = Executors.newCachedThreadPool(task -> {
        Thread t = new Thread(task, "lcjdbc-read-ahead");
        t.setDaemon(true);
        return t;
    });

    /** Stores of the platform's byte order into a byte array, at any offset. */
    private static final VarHandle SHORT = MethodHandles.byteArrayViewVarHandle(short[].class, ByteOrder.nativeOrder());
    private static final VarHandle INT = MethodHandles.byteArrayViewVarHandle(int[].class, ByteOrder.nativeOrder());
    private static final VarHandle LONG = MethodHandles.byteArrayViewVarHandle(long[].class, ByteOrder.nativeOrder());

    private String formsText;
    private int[] forms;
    /** Per column of {@link #wayForms}: how its values are read, one of the ways below. */
    private byte[] ways;
    private int[] wayForms;

    /** Through the row set's member for the column's form. */
    private static final byte WAY_MEMBER = 0;
    /**
     * Straight from the driver's result set, where the member would add only checks that hold
     * for every value of the column: a number form (on a row just stepped to); a text of a
     * column that is no decimal, and a decimal of a decimal column, where the driver describes
     * a column alike on every row.
     */
    private static final byte WAY_DRIVER = 1;
    /** From the server's text where the value has its plain form, else as the form's other way. */
    private static final byte WAY_SERVER = 2;
    /** A packed row that did not fit the last array, with its failing column (-1 none). */
    private byte[] carried;
    private int carriedFailColumn = -1;
    /** What the carried row's failing member raised, and the row set's last error then. */
    private Throwable carriedThrown;
    private LcjdbcError carriedError;
    /** The failure that the last array ends with: what was raised, and the last error then. */
    Throwable thrown;
    LcjdbcError thrownError;
    /** What the failing member of the row being packed raised. */
    private Throwable rowThrown;

    /**
     * Where the row being packed goes: the caller's array while the row fits what is left of it,
     * else {@link #spare}, to which the row moves whole when it outgrows the array.
     */
    private byte[] buf;
    /** The caller's array of this call. */
    private byte[] out;
    /** Room for a row that outgrew the caller's array; grows as needed. */
    private byte[] spare = new byte[4096];
    /** The next byte to write in {@link #buf}. */
    private int pos;
    /** Where the row being packed begins in the caller's array, and in {@link #buf}. */
    private int rowStart;
    private int rowBase;
    /** Where the cell being packed begins in {@link #buf}. */
    private int cellStart;

    /** Encodes texts to UTF-8, refusing a text with an unpaired surrogate. */
    private final CharsetEncoder utf8 = StandardCharsets.UTF_8.newEncoder();
    /** A text's characters while it is encoded. */
    private char[] chars = new char[256];

    /** Arrays of rows packed ahead, with what their packing ended with. */
    private static final class Ahead {
        final byte[] array;
        int used;
        /** What the failing member raised, and the last error then (see {@link #thrown}). */
        Throwable thrown;
        LcjdbcError thrownError;
        /** What packing raised out of {@link #fill}, or null. */
        Throwable failure;

        Ahead(int size) {
            array = new byte[size];
        }
    }

    /** Most arrays packed ahead and not yet answered. */
    private static final int MOST_AHEAD = 2;
    /** The arrays packed ahead, oldest first; guarded by this block. */
    private final ArrayDeque<Ahead> packed = new ArrayDeque<>(MOST_AHEAD);
    /** Arrays answered, kept for the next packing ahead; guarded by this block. */
    private final ArrayDeque<Ahead> spareAhead = new ArrayDeque<>(MOST_AHEAD);
    /** A thread packs rows ahead; guarded by this block. */
    private boolean packing;
    /** The forms it reads them in. */
    private int[] packingForms;
    /** The status of the last array packed, ahead or not: rows are packed ahead only after 0. */
    private int lastStatus = STATUS_MORE;
    /** Set to end the packing ahead at the next row's start. */
    private volatile boolean stop;

    /** The column forms of `text`, parsed once per text. */
    int[] forms(String text) {
        if (!text.equals(formsText)) {
            int[] f = new int[text.length()];
            for (int i = 0; i < f.length; ++i) f[i] = text.charAt(i) - 'a';
            forms = f;
            formsText = text;
        }
        return forms;
    }

    /**
     * Fills `array` with the next rows of `rs` (see {@link #fill}): the oldest rows packed ahead
     * when there are some, each array naming the forms its rows were read in, else rows read in
     * the forms `f` now. With `readAhead`, while more rows may follow, a thread of its own packs
     * the next rows ahead in the forms `f`, at most {@link #MOST_AHEAD} arrays; a call in other
     * forms stops it and starts it again in those, after what it packed.
     */
    synchronized int next(LcjdbcRowSet rs, int[] f, byte[] array, boolean readAhead) throws Throwable {
        int used = -1;
        Ahead a;
        while (used < 0 && (a = takeAhead()) != null) {
            Throwable failure = a.failure;
            int status = (int) INT.get(a.array, 4);
            // An array stopped before its first row answers nothing.
            if (failure == null && ((int) INT.get(a.array, 0) > 0 || status != STATUS_MORE)) {
                if (a.used > array.length) throw new IllegalStateException("the array is too small");
                System.arraycopy(a.array, 0, array, 0, a.used);
                used = a.used;
                // Only an array that ends with a failure ends the packing ahead, so no packing
                // writes these while the interface reads them.
                if (status == STATUS_FAILED) {
                    thrown = a.thrown;
                    thrownError = a.thrownError;
                }
            }
            a.failure = null;
            a.thrown = null;
            a.thrownError = null;
            if (a.array.length == array.length) spareAhead.add(a);
            if (failure != null) {
                stopAhead();
                throw failure;
            }
        }
        // Nothing packed ahead, and no thread packs: the rows are packed now.
        if (used < 0) {
            used = fill(rs, f, array);
            lastStatus = (int) INT.get(array, 4);
        }
        if (packing && packingForms != f) stopAhead();
        if (readAhead && !packing && lastStatus == STATUS_MORE) startAhead(rs, f, array.length);
        return used;
    }

    /** The oldest array packed ahead, waiting while the thread packs one; null when none. */
    private Ahead takeAhead() {
        boolean interrupted = false;
        while (packed.isEmpty() && packing) {
            try {
                wait();
            } catch (InterruptedException e) {
                interrupted = true;
            }
        }
        if (interrupted) Thread.currentThread().interrupt();
        Ahead a = packed.poll();
        if (a != null) notifyAll();
        return a;
    }

    /** Starts the thread that packs the next rows of `rs` ahead, in the forms `f`. */
    private void startAhead(LcjdbcRowSet rs, int[] f, int size) {
        packing = true;
        packingForms = f;
        stop = false;
        try {
            AHEAD.execute(() -> packAhead(rs, f, size));
        } catch (Throwable t) {
            packing = false;  // no thread: the rows are packed when asked for
        }
    }

    /** The thread's work: packs arrays ahead until the rows end or fail, or it is stopped. */
    private void packAhead(LcjdbcRowSet rs, int[] f, int size) {
        for (;;) {
            Ahead a;
            synchronized (this) {
                while (packed.size() >= MOST_AHEAD && !stop) {
                    try {
                        wait();
                    } catch (InterruptedException e) {
                        stop = true;
                    }
                }
                if (stop) {
                    packing = false;
                    notifyAll();
                    return;
                }
                a = spareAhead.poll();
            }
            try {
                if (a == null) a = new Ahead(size);
                a.used = fill(rs, f, a.array);
                a.thrown = thrown;
                a.thrownError = thrownError;
                thrown = null;
                thrownError = null;
            } catch (Throwable t) {
                if (a == null) {
                    synchronized (this) {
                        packing = false;
                        notifyAll();
                    }
                    return;  // no room: the rows are packed when asked for
                }
                a.failure = t;
            }
            synchronized (this) {
                packed.add(a);
                lastStatus = a.failure != null ? STATUS_FAILED : (int) INT.get(a.array, 4);
                boolean more = lastStatus == STATUS_MORE && !stop;
                if (!more) packing = false;
                notifyAll();
                if (!more) return;
            }
        }
    }

    /**
     * Ends the packing ahead at the next row's start and waits for it; what was packed is
     * answered by the next calls of {@link #next}. Never throws.
     */
    synchronized void stopAhead() {
        if (!packing) return;
        stop = true;
        notifyAll();
        boolean interrupted = false;
        while (packing) {
            try {
                wait();
            } catch (InterruptedException e) {
                interrupted = true;
            }
        }
        stop = false;
        // A row set that others interrupt holds no room it does not use.
        spareAhead.clear();
        if (interrupted) Thread.currentThread().interrupt();
    }

    /**
     * Fills `array` with the next rows of `rs`; answers the bytes used. When the array ends with
     * a failure, {@link #thrown} and {@link #thrownError} hold what it raised and the last error.
     */
    int fill(LcjdbcRowSet rs, int[] f, byte[] array) {
        thrown = null;
        thrownError = null;
        if (wayForms != f) waysOf(rs, f);
        out = array;
        buf = array;
        int start = HEADER + f.length;
        pos = start;
        int rows = 0;
        if (carried != null) {
            if (carried.length > array.length - start) {
                // The row set stands on the carried row: the interface reads it column by column.
                carried = null;
                carriedThrown = null;
                carriedError = null;
                return header(0, STATUS_TOO_LARGE, 0, start);
            }
            System.arraycopy(carried, 0, array, pos, carried.length);
            pos += carried.length;
            carried = null;
            if (carriedFailColumn >= 0) {
                thrown = carriedThrown;
                thrownError = carriedError;
                carriedThrown = null;
                carriedError = null;
                return header(0, STATUS_FAILED, carriedFailColumn, pos);
            }
            rows = 1;
        }
        while (rows < MOST_ROWS && !stop) {
            int step = rs.FetchNext();
            if (step == 0) return header(rows, STATUS_END, 0, pos);
            if (step != 1) {
                thrownError = rs.lastError;
                return header(rows, STATUS_FAILED, 0, pos);
            }
            int failed = packRow(rs, f);
            if (buf != out && !takeBack()) {
                // The row outgrew what was left of the array: it goes first into the next one,
                // or, too large for any, is read column by column.
                int size = pos;
                buf = out;
                pos = rowStart;
                if (rows == 0 && pos == start) return header(0, STATUS_TOO_LARGE, 0, start);
                carried = java.util.Arrays.copyOf(spare, size);
                carriedFailColumn = failed;
                carriedThrown = rowThrown;
                carriedError = failed >= 0 ? rs.lastError : null;
                break;
            }
            if (failed >= 0) {
                thrown = rowThrown;
                thrownError = rs.lastError;
                return header(rows, STATUS_FAILED, failed, pos);
            }
            ++rows;
        }
        return header(rows, STATUS_MORE, 0, pos);
    }

    /**
     * Notes, per column of the forms `f`, the way its values are read. From the server's text:
     * the dates of a date column, the doubles of a float8 column, the decimals of a numeric
     * column and the texts of a varchar or text column whose driver answers them from the
     * server's text. Straight from the driver: the number forms, and texts and decimals where
     * the row set finds the column's type fixed ({@link LcjdbcRowSet#IsFixedColumn}).
     */
    private void waysOf(LcjdbcRowSet rs, int[] f) {
        byte[] w = new byte[f.length];
        for (int i = 0; i < f.length; ++i) {
            int column = i + 1;
            switch (f[i]) {
                case FORM_TEXT:
                    w[i] = rs.HasServerText(column, "varchar") || rs.HasServerText(column, "text") ? WAY_SERVER
                            : rs.IsFixedColumn(column, false) ? WAY_DRIVER : WAY_MEMBER;
                    break;
                case FORM_DOUBLE:
                    w[i] = rs.HasServerText(column, "float8") ? WAY_SERVER : WAY_DRIVER;
                    break;
                case FORM_FLOAT:
                case FORM_INT:
                case FORM_SHORT:
                case FORM_BYTE:
                    w[i] = WAY_DRIVER;
                    break;
                case FORM_DATE:
                    w[i] = rs.HasServerText(column, "date") ? WAY_SERVER : WAY_MEMBER;
                    break;
                case FORM_DECIMAL:
                    w[i] = rs.HasServerText(column, "numeric") ? WAY_SERVER
                            : rs.IsFixedColumn(column, true) ? WAY_DRIVER : WAY_MEMBER;
                    break;
                default:
                    w[i] = WAY_MEMBER;
            }
        }
        ways = w;
        wayForms = f;
    }

    /**
     * Moves a row packed into the spare room back into the caller's array when it fits what is
     * left there (the room asked for on the way may exceed the row); false when it does not.
     */
    private boolean takeBack() {
        int size = pos;
        if (size > out.length - rowStart) return false;
        System.arraycopy(spare, 0, out, rowStart, size);
        buf = out;
        pos = rowStart + size;
        return true;
    }

    /** Writes the header into the caller's array, with the forms of the fill; answers `used`. */
    private int header(int rows, int status, int failColumn, int used) {
        INT.set(out, 0, rows);
        INT.set(out, 4, status);
        INT.set(out, 8, failColumn);
        int[] f = wayForms;  // the fill's forms
        INT.set(out, 12, f.length);
        for (int i = 0; i < f.length; ++i) out[HEADER + i] = (byte) ('a' + f[i]);
        return used;
    }

    /**
     * Packs the current row at {@link #pos}: its size, then its cells. Answers -1, or the column
     * whose read failed (the cells before it are packed).
     */
    private int packRow(LcjdbcRowSet rs, int[] f) {
        rowStart = pos;
        rowBase = pos;
        room(4);
        pos += 4;
        rowThrown = null;
        int column = 0;
        // The row set stands on the row just stepped to, which the members would check first.
        ResultSet driver = rs.DriverResultSet();
        try {
            // Each cell: its NULL byte, then its value in the column's form. The forms are
            // served here rather than by a member per cell, so the reads of a row are
            // compiled together.
            for (column = 1; column <= f.length; ++column) {
                cellStart = pos;
                int form = f[column - 1];
                switch (form) {
                    case FORM_TEXT: {
                        byte way = ways[column - 1];
                        if (way == WAY_SERVER && putServerText(rs, column)) continue;
                        String v;
                        boolean isNull;
                        if (way == WAY_DRIVER) {
                            v = driver.getString(column);
                            isNull = v == null;
                        } else {
                            v = rs.GetColumnString(column);
                            isNull = rs.WasNull();
                        }
                        cell(isNull, 0);
                        putText(v);
                        continue;
                    }
                    case FORM_DOUBLE: {
                        if (ways[column - 1] == WAY_SERVER && putServerDouble(rs, column)) continue;
                        double v = driver.getDouble(column);
                        putLong(driver.wasNull(), Double.doubleToRawLongBits(v));
                        continue;
                    }
                    case FORM_FLOAT: {
                        float v = driver.getFloat(column);
                        putInt(driver.wasNull(), Float.floatToRawIntBits(v));
                        continue;
                    }
                    case FORM_INT: {
                        int v = driver.getInt(column);
                        putInt(driver.wasNull(), v);
                        continue;
                    }
                    case FORM_SHORT: {
                        short v = driver.getShort(column);
                        int at = cell(driver.wasNull(), 2);
                        SHORT.set(buf, at, v);
                        continue;
                    }
                    case FORM_BYTE: {
                        byte v = driver.getByte(column);
                        int at = cell(driver.wasNull(), 1);
                        buf[at] = v;
                        continue;
                    }
                    case FORM_DATE: {
                        if (ways[column - 1] == WAY_SERVER && putServerDate(rs, column)) continue;
                        LocalDate v = rs.GetDateOfDay(column);
                        if (v == null) putDate(rs.WasNull(), 0, 0, 0, 0, 0, 0);
                        else putDate(rs.WasNull(), v.getYear(), v.getMonthValue(), v.getDayOfMonth(), 0, 0, 0);
                        continue;
                    }
                    case FORM_TIME:
                    case FORM_DATETIME: {
                        // One read answers every field that the date and time members give.
                        LocalDateTime v = rs.GetDateTime(column);
                        putDateTime(form, rs.WasNull(), v);
                        continue;
                    }
                    case FORM_DECIMAL:
                        putDecimal(rs, column);
                        continue;
                    default: {
                        cell(rs.IsColumnNull(column), 0);
                        continue;
                    }
                }
            }
            column = -1;
        } catch (Throwable t) {
            rowThrown = t;
            pos = cellStart;
        }
        INT.set(buf, rowBase, pos - rowBase);
        return column;
    }

    /**
     * A double cell from the server's text of column `column`: NULL, or the text when it is a
     * plain number. False, nothing packed, when the value is to be read through the member.
     */
    private boolean putServerDouble(LcjdbcRowSet rs, int column) throws Exception {
        byte[] t = rs.ServerText(column);
        if (t == null) {
            putLong(true, Double.doubleToRawLongBits(0));
            return true;
        }
        if (!IsPlainNumber(t)) return false;
        room(5 + t.length);
        buf[pos] = VALUE_TEXT;
        INT.set(buf, pos + 1, t.length);
        System.arraycopy(t, 0, buf, pos + 5, t.length);
        pos += 5 + t.length;
        return true;
    }

    /**
     * A text cell from the server's text of column `column`: NULL, or the text's bytes when
     * they are well-formed UTF-8 of at most {@link #LONGEST_TEXT} bytes, the bytes of the
     * string the driver decodes from them. False, nothing packed, when the value is to be read
     * through the member (which then gives what it gives for bytes of any other kind).
     */
    private boolean putServerText(LcjdbcRowSet rs, int column) throws Exception {
        byte[] t = rs.ServerText(column);
        if (t == null) {
            cell(true, 0);
            putText(null);
            return true;
        }
        if (t.length > LONGEST_TEXT || !IsUtf8(t)) return false;
        room(5 + t.length);
        buf[pos] = 0;
        INT.set(buf, pos + 1, t.length);
        System.arraycopy(t, 0, buf, pos + 5, t.length);
        pos += 5 + t.length;
        return true;
    }

    /**
     * True when `t` is well-formed UTF-8: each character in its shortest form, no surrogate, none
     * above U+10FFFF. Those bytes decode to a string whose UTF-8 form is the same bytes.
     */
    static boolean IsUtf8(byte[] t) {
        int n = t.length;
        for (int i = 0; i < n; ) {
            int b = t[i];
            if (b >= 0) {
                ++i;
                continue;
            }
            b &= 0xFF;
            int more, least;
            if (b >= 0xC2 && b <= 0xDF) {
                more = 1;
                least = 0x80;
            } else if (b >= 0xE0 && b <= 0xEF) {
                more = 2;
                least = 0x800;
            } else if (b >= 0xF0 && b <= 0xF4) {
                more = 3;
                least = 0x10000;
            } else {
                return false;
            }
            if (i + more >= n) return false;
            int c = b & (0x3F >> more);
            for (int k = 1; k <= more; ++k) {
                int x = t[i + k] & 0xFF;
                if ((x & 0xC0) != 0x80) return false;
                c = c << 6 | (x & 0x3F);
            }
            if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
            i += 1 + more;
        }
        return true;
    }

    /**
     * A date cell from the server's text of column `column`: NULL, or the date when the text is
     * a date in its plain form. False, nothing packed, when the value is to be read through the
     * member.
     */
    private boolean putServerDate(LcjdbcRowSet rs, int column) throws Exception {
        byte[] t = rs.ServerText(column);
        if (t == null) {
            putDate(true, 0, 0, 0, 0, 0, 0);
            return true;
        }
        int day = PlainDate(t);
        if (day < 0) return false;
        putDate(false, day >> 9, (day >> 5) & 15, day & 31, 0, 0, 0);
        return true;
    }

    /**
     * Starts a cell of `size` bytes of value (more may follow): writes its NULL byte and answers
     * where in {@link #buf} the value goes.
     */
    private int cell(boolean isNull, int size) {
        room(1 + size);
        buf[pos] = isNull ? (byte) 1 : 0;
        int at = pos + 1;
        pos = at + size;
        return at;
    }

    /** A NULL byte and a 4-byte value. */
    private void putInt(boolean isNull, int v) {
        int at = cell(isNull, 4);
        INT.set(buf, at, v);
    }

    /** A NULL byte and an 8-byte value. */
    private void putLong(boolean isNull, long v) {
        int at = cell(isNull, 8);
        LONG.set(buf, at, v);
    }

    /** Makes room for `n` more bytes at {@link #pos}. */
    private void room(int n) {
        if (buf.length - pos < n) grow(n);
    }

    /**
     * Moves the row being packed out of the caller's array into {@link #spare} when it does not
     * fit what is left there, and grows the spare room to hold `n` more bytes.
     */
    private void grow(int n) {
        if (buf == out) {
            int size = pos - rowBase;
            if (spare.length < size + n) spare = new byte[Math.max(spare.length * 2, size + n)];
            System.arraycopy(out, rowBase, spare, 0, size);
            cellStart -= rowBase;
            rowBase = 0;
            pos = size;
            buf = spare;
        }
        if (buf.length - pos < n) {
            spare = java.util.Arrays.copyOf(spare, Math.max(spare.length * 2, pos + n));
            buf = spare;
        }
    }

    /** A date, time or date-time cell of `form`: the fields the members give (0 for NULL). */
    private void putDateTime(int form, boolean isNull, LocalDateTime v) {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        if (v != null && form != FORM_TIME) {
            year = v.getYear();
            month = v.getMonthValue();
            day = v.getDayOfMonth();
        }
        if (v != null && form != FORM_DATE) {
            hour = v.getHour();
            minute = v.getMinute();
            second = v.getSecond();
        }
        putDate(isNull, year, month, day, hour, minute, second);
    }

    /** A date, time or date-time cell of these fields. */
    private void putDate(boolean isNull, int year, int month, int day, int hour, int minute, int second) {
        int at = cell(isNull, 7);
        byte[] b = buf;
        SHORT.set(b, at, (short) year);
        b[at + 2] = (byte) month;
        b[at + 3] = (byte) day;
        b[at + 4] = (byte) hour;
        b[at + 5] = (byte) minute;
        b[at + 6] = (byte) second;
    }

    /**
     * A decimal cell: the unscaled value and scale of a decimal column's value that has at most
     * {@link #EXACT_DIGITS} digits and a scale of 0 to that, else the text the text member gives.
     */
    private void putDecimal(LcjdbcRowSet rs, int column) throws Exception {
        byte way = ways[column - 1];
        if (way == WAY_SERVER) {
            byte[] t = rs.ServerText(column);
            if (t != null && putPlainDecimal(t)) return;
        }
        if (way == WAY_DRIVER || rs.IsDecimalColumn(column)) {
            BigDecimal d = rs.GetColumnDecimal(column);
            boolean isNull = rs.WasNull();
            if (d != null && d.scale() >= 0 && d.scale() <= EXACT_DIGITS && d.precision() <= EXACT_DIGITS) {
                // Moving the point to the end keeps the digits: the unscaled value, no BigInteger.
                long unscaled = d.scaleByPowerOfTen(d.scale()).longValue();
                int at = cell(isNull, 10);
                buf[at] = DECIMAL_EXACT;
                LONG.set(buf, at + 1, unscaled);
                buf[at + 9] = (byte) d.scale();
                return;
            }
            int at = cell(isNull, 1);
            buf[at] = DECIMAL_TEXT;
            putText(d == null ? null : d.toPlainString());
            return;
        }
        String v = rs.GetColumnString(column);
        int at = cell(rs.WasNull(), 1);
        buf[at] = DECIMAL_TEXT;
        putText(v);
    }

    /**
     * A decimal cell of its unscaled value and scale when `t` is a decimal in its plain form (an
     * optional minus, digits with at most one point among them, at most {@link #EXACT_DIGITS}
     * digits): the value and scale that the decimal the driver makes of the text has. False,
     * nothing packed, for any other text.
     */
    private boolean putPlainDecimal(byte[] t) {
        int n = t.length;
        int i = n > 0 && t[0] == '-' ? 1 : 0;
        if (i == n || n - i > EXACT_DIGITS + 1) return false;
        long unscaled = 0;
        int digits = 0, scale = -1;
        for (; i < n; ++i) {
            int c = t[i];
            if (c == '.' && scale < 0 && digits > 0) {
                scale = 0;
                continue;
            }
            if (c < '0' || c > '9') return false;
            unscaled = unscaled * 10 + (c - '0');
            ++digits;
            if (scale >= 0) ++scale;
        }
        if (scale == 0 || digits > EXACT_DIGITS) return false;
        if (t[0] == '-') unscaled = -unscaled;
        int at = cell(false, 10);
        buf[at] = DECIMAL_EXACT;
        LONG.set(buf, at + 1, unscaled);
        buf[at + 9] = (byte) Math.max(scale, 0);
        return true;
    }

    /**
     * True when `t` is a number in the plain form the interface converts itself: an optional
     * minus, 1 to 20 digits with at most one point among them (a digit before it), and an
     * optional exponent ('e', an optional sign, 1 to 3 digits) of at most 280 either way, so that
     * the value lies well inside the range of a double. Its correctly rounded conversion is the
     * one the driver makes of the same text.
     */
    static boolean IsPlainNumber(byte[] t) {
        int n = t.length;
        int i = n > 0 && t[0] == '-' ? 1 : 0;
        int digits = 0;
        boolean point = false;
        for (; i < n; ++i) {
            int c = t[i];
            if (c >= '0' && c <= '9') {
                ++digits;
            } else if (c == '.' && !point && digits > 0) {
                point = true;
            } else {
                break;
            }
        }
        if (digits == 0 || digits > 20 || t[i - 1] == '.') return false;
        if (i == n) return true;
        if (t[i] != 'e' && t[i] != 'E') return false;
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        int exponent = 0, exponentDigits = 0;
        for (; i < n; ++i) {
            int c = t[i];
            if (c < '0' || c > '9' || ++exponentDigits > 3) return false;
            exponent = exponent * 10 + (c - '0');
        }
        return exponentDigits > 0 && exponent <= 280;
    }

    /**
     * The fields of `t` when it is a date in the plain form yyyy-mm-dd of a year 1 to 9999 and a
     * day of its month (packed as year << 9 | month << 5 | day), the date the driver reads from
     * the text; -1 for any other text.
     */
    static int PlainDate(byte[] t) {
        if (t.length != 10 || t[4] != '-' || t[7] != '-') return -1;
        for (int i = 0; i < 10; ++i)
            if (i != 4 && i != 7 && (t[i] < '0' || t[i] > '9')) return -1;
        int year = (t[0] - '0') * 1000 + (t[1] - '0') * 100 + (t[2] - '0') * 10 + (t[3] - '0');
        int month = (t[5] - '0') * 10 + (t[6] - '0');
        int day = (t[8] - '0') * 10 + (t[9] - '0');
        if (year < 1 || month < 1 || month > 12 || day < 1) return -1;
        boolean leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        int longest = month == 2 ? (leap ? 29 : 28) : (month == 4 || month == 6 || month == 9 || month == 11) ? 30 : 31;
        if (day > longest) return -1;
        return year << 9 | month << 5 | day;
    }

    /**
     * A text cell: its UTF-8 length and bytes, -1 when the text has no UTF-8 form (an unpaired
     * surrogate), -2 when it is longer than {@link #LONGEST_TEXT} bytes. A null string is the
     * empty text.
     */
    private void putText(String s) {
        int units = s == null ? 0 : s.length();
        room(4);
        int lengthAt = pos;
        pos += 4;
        if (units == 0) {
            INT.set(buf, lengthAt, 0);
            return;
        }
        if (units > LONGEST_TEXT) {
            // At least one byte a unit: too long, whatever its form.
            INT.set(buf, lengthAt, malformed(s) ? -1 : -2);
            return;
        }
        // At most three bytes a UTF-16 unit.
        room(3 * units);
        lengthAt = pos - 4;
        int start = pos;
        int bytes = ascii(s, units, buf, start);
        if (bytes < 0) {
            if (chars.length < units) chars = new char[Math.max(units, chars.length * 2)];
            s.getChars(0, units, chars, 0);
            bytes = encode(units, start);
        }
        if (bytes < 0) {
            pos = start;
            INT.set(buf, lengthAt, bytes);
            return;
        }
        pos = start + bytes;
        INT.set(buf, lengthAt, bytes);
    }

    /**
     * Copies the first `units` characters into `to` at `at` when all of them are ASCII, one byte
     * each (their UTF-8 form); answers their count, or -1 (with some bytes written) when one is not.
     */
    private static int ascii(String from, int units, byte[] to, int at) {
        for (int i = 0; i < units; ++i) {
            char c = from.charAt(i);
            if (c >= 0x80) return -1;
            to[at + i] = (byte) c;
        }
        return units;
    }

    /**
     * Encodes the first `units` characters through the encoder into {@link #buf} at `start`;
     * answers the bytes written, -1 when they have no UTF-8 form, -2 when they are too long.
     */
    private int encode(int units, int start) {
        ByteBuffer to = ByteBuffer.wrap(buf, start, buf.length - start);
        utf8.reset();
        CoderResult r = utf8.encode(CharBuffer.wrap(chars, 0, units), to, true);
        if (!r.isError()) r = utf8.flush(to);
        int bytes = to.position() - start;
        if (r.isError()) return -1;
        return bytes > LONGEST_TEXT ? -2 : bytes;
    }

    /** True when `s` holds an unpaired surrogate; encoded piece by piece into a small buffer. */
    private boolean malformed(String s) {
        utf8.reset();
        CharBuffer in = CharBuffer.wrap(s);
        ByteBuffer to = ByteBuffer.allocate(8192);
        for (;;) {
            CoderResult r = utf8.encode(in, to, true);
            if (r.isError()) return true;
            if (r.isUnderflow()) return false;
            to.clear();
        }
    }
}
