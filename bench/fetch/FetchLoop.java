import java.sql.Connection;
import java.sql.DriverManager;
import java.sql.ResultSet;
import java.sql.Statement;

/**
 * The plain JDBC loop the fetch benchmark measures the interface against: every row of a query,
 * getString on each column.
 */
public final class FetchLoop {
    private FetchLoop() {}

    /**
     * Reads every row of {@code sql} on a new connection to {@code url}, calling getString on each
     * of its columns; answers the number of rows, or -1 on failure (the failure is printed).
     */
    public static long Run(String url, String sql) {
        try (Connection c = DriverManager.getConnection(url);
             Statement s = c.createStatement();
             ResultSet rs = s.executeQuery(sql)) {
            int columns = rs.getMetaData().getColumnCount();
            long rows = 0;
            long chars = 0;
            while (rs.next()) {
                for (int i = 1; i <= columns; i++) {
                    String v = rs.getString(i);
                    if (v != null) chars += v.length();
                }
                rows++;
            }
            // The lengths are used, so the reads cannot be left out.
            if (chars < 0) System.out.println(chars);
            return rows;
        } catch (Exception e) {
            System.err.println("FetchLoop: " + e);
            return -1;
        }
    }
}
