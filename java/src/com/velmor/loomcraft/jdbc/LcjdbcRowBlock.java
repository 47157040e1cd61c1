package com.velmor.loomcraft.jdbc;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;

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
 * time or date-time the year as a short and month, day, hour, minute and second as bytes.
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
                        int form = f[column - 1];
                        short year = 0;
                        byte month = 0, day = 0, hour = 0, minute = 0, second = 0;
                        if (form != FORM_TIME) {
                            year = rs.GetYear(column);
                            month = rs.GetMonth(column);
                            day = rs.GetDay(column);
                        }
                        if (form != FORM_DATE) {
                            hour = rs.GetHour(column);
                            minute = rs.GetMinute(column);
                            second = rs.GetSecond(column);
                        }
                        room(7);
                        row.putShort(year).put(month).put(day).put(hour).put(minute).put(second);
                        isNull = rs.WasNull();
                        break;
                    }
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

    /** A text cell: its UTF-8 length (or -1, -2) and bytes; a null string is the empty text. */
    private void putText(String s) {
        int units = s == null ? 0 : s.length();
        long bytes = 0;
        for (int i = 0; i < units; ++i) {
            char c = s.charAt(i);
            if (c < 0x80) {
                bytes += 1;
            } else if (c < 0x800) {
                bytes += 2;
            } else if (Character.isHighSurrogate(c)) {
                if (i + 1 >= units || !Character.isLowSurrogate(s.charAt(i + 1))) {
                    bytes = -1;
                    break;
                }
                bytes += 4;
                ++i;
            } else if (Character.isLowSurrogate(c)) {
                bytes = -1;
                break;
            } else {
                bytes += 3;
            }
        }
        room(4);
        if (bytes < 0 || bytes > LONGEST_TEXT) {
            row.putInt(bytes < 0 ? -1 : -2);
            return;
        }
        row.putInt((int) bytes);
        room((int) bytes);
        for (int i = 0; i < units; ++i) {
            int c = s.charAt(i);
            if (c < 0x80) {
                row.put((byte) c);
            } else if (c < 0x800) {
                row.put((byte) (0xC0 | (c >> 6))).put((byte) (0x80 | (c & 0x3F)));
            } else if (Character.isHighSurrogate((char) c)) {
                int cp = Character.toCodePoint((char) c, s.charAt(++i));
                row.put((byte) (0xF0 | (cp >> 18))).put((byte) (0x80 | ((cp >> 12) & 0x3F)))
                        .put((byte) (0x80 | ((cp >> 6) & 0x3F))).put((byte) (0x80 | (cp & 0x3F)));
            } else {
                row.put((byte) (0xE0 | (c >> 12))).put((byte) (0x80 | ((c >> 6) & 0x3F)))
                        .put((byte) (0x80 | (c & 0x3F)));
            }
        }
    }
}
