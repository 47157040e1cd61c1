import java.math.BigDecimal;
import java.sql.Connection;
import java.sql.Date;
import java.sql.DriverManager;
import java.sql.ResultSet;
import java.sql.Statement;
import java.time.LocalDate;

/**
 * The plain JDBC loops the fetch benchmark measures the interface against, over the benchmark's
 * table of five columns (integer, varchar, decimal, date, double): every row of a query, read
 * either with getString on each column or with each column's own typed getter. Every value read
 * goes into {@link #checksum}, so no read can be left out by the compiler.
 */
public final class FetchLoop {
    private FetchLoop() {}

    /** Read by nobody; written by every loop so that its reads are used. */
    public static volatile long checksum;

    /** Date forms of {@link #RunTyped}. */
    public static final int DATE_GETDATE = 0;
    public static final int DATE_LOCALDATE = 1;

    /** Reads the rows of one result set; answers their checksum. */
    private interface Reader {
        long read(ResultSet rs, long[] rows) throws Exception;
    }

    /**
     * Runs {@code sql} on a new connection to {@code url} and hands its rows to {@code reader};
     * answers the number of rows, or -1 on failure (the failure is printed).
     */
    private static long Run(String url, String sql, Reader reader) {
        try (Connection c = DriverManager.getConnection(url);
             Statement s = c.createStatement();
             ResultSet rs = s.executeQuery(sql)) {
            long[] rows = {0};
            checksum += reader.read(rs, rows);
            return rows[0];
        } catch (Exception e) {
            System.err.println("FetchLoop: " + e);
            return -1;
        }
    }

    /**
     * Reads every row of {@code sql} on a new connection to {@code url}, calling getString on each
     * of its columns; answers the number of rows, or -1 on failure (the failure is printed).
     */
    public static long RunStrings(String url, String sql) {
        return Run(url, sql, (rs, rows) -> {
            int columns = rs.getMetaData().getColumnCount();
            long sum = 0;
            while (rs.next()) {
                for (int i = 1; i <= columns; i++) {
                    String v = rs.getString(i);
                    if (v != null) sum += v.length();
                }
                rows[0]++;
            }
            return sum;
        });
    }

    /**
     * Reads every row of {@code sql} (columns: integer, varchar, decimal, date, double) with
     * getInt, getString, getBigDecimal, the date getter that {@code dateForm} names (getDate, or
     * getObject as a LocalDate) and getDouble, each followed by wasNull where the getter cannot
     * tell NULL itself; answers the number of rows, or -1 on failure (the failure is printed).
     */
    public static long RunTyped(String url, String sql, int dateForm) {
        return Run(url, sql, (rs, rows) -> {
            long sum = 0;
            while (rs.next()) {
                int i = rs.getInt(1);
                if (!rs.wasNull()) sum += i;
                String text = rs.getString(2);
                if (text != null) sum += text.length();
                BigDecimal d = rs.getBigDecimal(3);
                if (d != null) sum += d.scale();
                if (dateForm == DATE_LOCALDATE) {
                    LocalDate day = rs.getObject(4, LocalDate.class);
                    if (day != null) sum += day.getDayOfMonth();
                } else {
                    Date day = rs.getDate(4);
                    if (day != null) sum += day.getTime();
                }
                double f = rs.getDouble(5);
                if (!rs.wasNull()) sum += (long) f;
                rows[0]++;
            }
            return sum;
        });
    }
}
