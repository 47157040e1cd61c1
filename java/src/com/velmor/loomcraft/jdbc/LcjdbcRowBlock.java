package com.velmor.loomcraft.jdbc;

import java.math.BigDecimal;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.CharBuffer;
import java.nio.charset.CharsetEncoder;
import java.nio.charset.CoderResult;
import java.nio.charset.StandardCharsets;
import java.time.LocalDateTime;

/**
 * Rows of a row set packed into a byte array for the interface, several rows per call.
 *
 * <p>The interface names, per column, the form in which it reads the value (a text of the
 * column's forms, one character per column, {@code 'a'} plus the form). Each value is read
 * through the same member of {@link LcjdbcRowSet} that the interface would call for that column,
 * in the same order, so values, NULL indicators and failures are what those calls give.
 *
 * <p>Layout, in the platform's byte order: a header of three ints (rows, status, failing column),
 * then each row as an int (its size in bytes) followed by its cells. A cell is one byte (1 when
 * SQL NULL) followed by the value: nothing for an unread column; for a text an int (the length in
 * UTF-8 bytes, -1 when the text has no UTF-8 form, -2 when it is longer than {@link #LONGEST_TEXT}
 * bytes) and the bytes; 8, 4, 4, 2 or 1 bytes for a double, float, int, short or byte; for a date,
 * time or date-time the year as a short and month, day, hour, minute and second as bytes (the
 * value read once); for a decimal a byte 0 followed by the unscaled value as a long and the scale
 * as a byte when the value has at most 18 digits and a scale of 0 to 18, else a byte 1 followed
 * by the value as a text cell (the plain text the text member gives).
 *
 * <p>Status: 0 more rows may follow; 1 the end of rows follows the rows; 2 a failure follows
 * them: column 0 when stepping failed, else the failing column of the partial row that follows
 * (its cells before that column); 3 the row set stands on a row too large for the array, to be
 * read column by column.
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

    private static final int HEADER = 12;

    private String formsText;
    private int[] forms;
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
    /** Room for one row while it is packed. */
    private ByteBuffer row = ByteBuffer.allocate(4096).order(ByteOrder.nativeOrder());
    /** Encodes texts to UTF-8, refusing a text with an unpaired surrogate. */
    private final CharsetEncoder utf8 = StandardCharsets.UTF_8.newEncoder();
    /** A text's characters while it is encoded. */
    private char[] chars = new char[256];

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
     * Fills `out` with the next rows of `rs`; answers the bytes used. When the array ends with a
     * failure, {@link #thrown} and {@link #thrownError} hold what it raised and the last error.
     */
    int fill(LcjdbcRowSet rs, int[] f, byte[] out) {
        thrown = null;
        thrownError = null;
        ByteBuffer b = ByteBuffer.wrap(out).order(ByteOrder.nativeOrder());
        b.position(HEADER);
        int rows = 0;
        int status = STATUS_MORE;
        int failColumn = 0;
        if (carried != null) {
            if (carried.length > b.remaining()) {
                // The row set stands on the carried row: the interface reads it column by column.
                carried = null;
                carriedThrown = null;
                carriedError = null;
                return header(b, 0, STATUS_TOO_LARGE, 0, true);
            }
            b.put(carried);
            carried = null;
            if (carriedFailColumn >= 0) {
                thrown = carriedThrown;
                thrownError = carriedError;
                carriedThrown = null;
                carriedError = null;
                return header(b, 0, STATUS_FAILED, carriedFailColumn, false);
            }
            rows = 1;
        }
        while (rows < MOST_ROWS) {
            int step = rs.FetchNext();
            if (step == 0) {
                status = STATUS_END;
                break;
            }
            if (step != 1) {
                status = STATUS_FAILED;
                failColumn = 0;
                thrownError = rs.lastError;
                break;
            }
            int failed = packRow(rs, f);
            int size = row.position();
            if (size > b.remaining()) {
                if (rows == 0 && b.position() == HEADER) return header(b, 0, STATUS_TOO_LARGE, 0, true);
                carried = new byte[size];
                row.flip();
                row.get(carried);
                carriedFailColumn = failed;
                carriedThrown = rowThrown;
                carriedError = failed >= 0 ? rs.lastError : null;
                break;
            }
            b.put(row.array(), 0, size);
            if (failed >= 0) {
                status = STATUS_FAILED;
                failColumn = failed;
                thrown = rowThrown;
                thrownError = rs.lastError;
                break;
            }
            ++rows;
        }
        return header(b, rows, status, failColumn, false);
    }

    /** Writes the header; answers the bytes used. */
    private static int header(ByteBuffer b, int rows, int status, int failColumn, boolean headerOnly) {
        int used = headerOnly ? HEADER : b.position();
        b.putInt(0, rows);
        b.putInt(4, status);
        b.putInt(8, failColumn);
        return used;
    }

    /**
     * Packs the current row into `row`: its size, then its cells. Answers -1, or the column whose
     * read failed (the cells before it are packed).
     */
    private int packRow(LcjdbcRowSet rs, int[] f) {
        row.clear();
        row.putInt(0);
        rowThrown = null;
        int column = 0;
        int start = row.position();
        try {
            for (column = 1; column <= f.length; ++column) {
                start = row.position();
                room(1);
                row.put((byte) 0);
                boolean isNull;
                switch (f[column - 1]) {
                    case FORM_TEXT:
                        putText(rs.GetColumnString(column));
                        isNull = rs.WasNull();
                        break;
                    case FORM_DOUBLE:
                        room(8);
                        row.putDouble(rs.GetColumnDouble(column));
                        isNull = rs.WasNull();
                        break;
                    case FORM_FLOAT:
                        room(4);
                        row.putFloat(rs.GetColumnFloat(column));
                        isNull = rs.WasNull();
                        break;
                    case FORM_INT:
                        room(4);
                        row.putInt(rs.GetColumnInt(column));
                        isNull = rs.WasNull();
                        break;
                    case FORM_SHORT:
                        room(2);
                        row.putShort(rs.GetColumnShort(column));
                        isNull = rs.WasNull();
                        break;
                    case FORM_BYTE:
                        room(1);
                        row.put(rs.GetColumnByte(column));
                        isNull = rs.WasNull();
                        break;
                    case FORM_DATE:
                    case FORM_TIME:
                    case FORM_DATETIME: {
                        // One read answers every field that the date and time members give.
                        putDateTime(f[column - 1], rs.GetDateTime(column));
                        isNull = rs.WasNull();
                        break;
                    }
                    case FORM_DECIMAL:
                        putDecimal(rs, column);
                        isNull = rs.WasNull();
                        break;
                    default:
                        isNull = rs.IsColumnNull(column);
                        break;
                }
                row.put(start, (byte) (isNull ? 1 : 0));
            }
            column = -1;
        } catch (Throwable t) {
            rowThrown = t;
            row.position(start);
        }
        row.putInt(0, row.position());
        return column;
    }

    /** Makes room for `n` more bytes in the row buffer. */
    private void room(int n) {
        if (row.remaining() >= n) return;
        ByteBuffer bigger = ByteBuffer.allocate(Math.max(row.capacity() * 2, row.position() + n))
                .order(ByteOrder.nativeOrder());
        row.flip();
        bigger.put(row);
        row = bigger;
    }

    /** A date, time or date-time cell of `form`: the fields the members give (0 for NULL). */
    private void putDateTime(int form, LocalDateTime v) {
        short year = 0;
        byte month = 0, day = 0, hour = 0, minute = 0, second = 0;
        if (v != null && form != FORM_TIME) {
            year = (short) v.getYear();
            month = (byte) v.getMonthValue();
            day = (byte) v.getDayOfMonth();
        }
        if (v != null && form != FORM_DATE) {
            hour = (byte) v.getHour();
            minute = (byte) v.getMinute();
            second = (byte) v.getSecond();
        }
        room(7);
        row.putShort(year).put(month).put(day).put(hour).put(minute).put(second);
    }

    /**
     * A decimal cell: the unscaled value and scale of a decimal column's value that has at most
     * {@link #EXACT_DIGITS} digits and a scale of 0 to that, else the text the text member gives.
     */
    private void putDecimal(LcjdbcRowSet rs, int column) throws Exception {
        if (rs.IsDecimalColumn(column)) {
            BigDecimal d = rs.GetColumnDecimal(column);
            if (d != null && d.scale() >= 0 && d.scale() <= EXACT_DIGITS && d.precision() <= EXACT_DIGITS) {
                room(10);
                row.put(DECIMAL_EXACT).putLong(d.unscaledValue().longValue()).put((byte) d.scale());
                return;
            }
            room(1);
            row.put(DECIMAL_TEXT);
            putText(d == null ? null : d.toPlainString());
            return;
        }
        room(1);
        row.put(DECIMAL_TEXT);
        putText(rs.GetColumnString(column));
    }

    /**
     * A text cell: its UTF-8 length and bytes, -1 when the text has no UTF-8 form (an unpaired
     * surrogate), -2 when it is longer than {@link #LONGEST_TEXT} bytes. A null string is the
     * empty text.
     */
    private void putText(String s) {
        int units = s == null ? 0 : s.length();
        room(4);
        int lengthAt = row.position();
        row.putInt(0);
        if (units == 0) return;
        if (units > LONGEST_TEXT) {
            // At least one byte a unit: too long, whatever its form.
            row.putInt(lengthAt, malformed(s) ? -1 : -2);
            return;
        }
        if (chars.length < units) chars = new char[Math.max(units, chars.length * 2)];
        s.getChars(0, units, chars, 0);
        // At most three bytes a UTF-16 unit.
        room(3 * units);
        int start = row.position();
        utf8.reset();
        CoderResult r = utf8.encode(CharBuffer.wrap(chars, 0, units), row, true);
        if (!r.isError()) r = utf8.flush(row);
        int bytes = row.position() - start;
        if (r.isError() || bytes > LONGEST_TEXT) {
            row.position(start);
            row.putInt(lengthAt, r.isError() ? -1 : -2);
            return;
        }
        row.putInt(lengthAt, bytes);
    }

    /** True when `s` holds an unpaired surrogate; encoded piece by piece into a small buffer. */
    private boolean malformed(String s) {
        utf8.reset();
        CharBuffer in = CharBuffer.wrap(s);
        ByteBuffer out = ByteBuffer.allocate(8192);
        for (;;) {
            CoderResult r = utf8.encode(in, out, true);
            if (r.isError()) return true;
            if (r.isUnderflow()) return false;
            out.clear();
        }
    }
}
