import java.io.BufferedWriter;
import java.io.FileOutputStream;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.sql.Connection;
import java.sql.DriverManager;
import java.sql.ResultSet;
import java.sql.Statement;

/**
 * The plain programs the export benchmark measures lcsql against.
 *
 * <pre>
 *   ExportCsv jdbc URL USER PASSWORD_VARIABLE SQL FILE
 *   ExportCsv csvwrite URL SQL FILE
 * </pre>
 *
 * {@code jdbc} reads every row of SQL through plain JDBC (getString on each column) and writes
 * it as CSV the way lcsql does: a heading line of the column labels, CRLF line ends, a NULL as an
 * empty field, an empty text as {@code ""}, a field quoted when it holds a comma, a quote, CR or
 * LF or begins or ends with a blank. The password is read from the environment variable named
 * (an empty name: none). {@code csvwrite} has an H2 database write the rows itself through its
 * CSVWRITE function. Exit status 0 on success, 1 on failure.
 */
public final class ExportCsv {
    private ExportCsv() {}

    public static void main(String[] args) throws Exception {
        if (args.length == 6 && args[0].equals("jdbc")) {
            String password = args[3].isEmpty() ? null : System.getenv(args[3]);
            System.exit(Jdbc(args[1], args[2], password, args[4], args[5]) ? 0 : 1);
        } else if (args.length == 4 && args[0].equals("csvwrite")) {
            System.exit(CsvWrite(args[1], args[2], args[3]) ? 0 : 1);
        }
        System.err.println("usage: ExportCsv jdbc URL USER PASSWORD_VARIABLE SQL FILE | csvwrite URL SQL FILE");
        System.exit(2);
    }

    static boolean Jdbc(String url, String user, String password, String sql, String file) throws Exception {
        try (Connection c = DriverManager.getConnection(url, user, password);
             Statement s = c.createStatement();
             Writer out = new BufferedWriter(new OutputStreamWriter(new FileOutputStream(file),
                     StandardCharsets.UTF_8), 1 << 16)) {
            // The driver's own fetch settings, as lcsql has them.
            try (ResultSet rs = s.executeQuery(sql)) {
                int columns = rs.getMetaData().getColumnCount();
                for (int i = 1; i <= columns; i++) {
                    if (i > 1) out.write(',');
                    Field(out, rs.getMetaData().getColumnLabel(i));
                }
                out.write("\r\n");
                while (rs.next()) {
                    for (int i = 1; i <= columns; i++) {
                        if (i > 1) out.write(',');
                        String v = rs.getString(i);
                        if (v == null) continue;
                        if (v.isEmpty()) out.write("\"\"");
                        else Field(out, v);
                    }
                    out.write("\r\n");
                }
            }
            return true;
        }
    }

    static boolean CsvWrite(String url, String sql, String file) throws Exception {
        try (Connection c = DriverManager.getConnection(url);
             java.sql.PreparedStatement s = c.prepareStatement("call csvwrite(?, ?, 'charset=UTF-8')")) {
            s.setString(1, file);
            s.setString(2, sql);
            s.execute();
            return true;
        }
    }

    /** Writes one field, quoted as lcsql quotes it. */
    static void Field(Writer out, String v) throws Exception {
        boolean quote = !v.isEmpty() && (v.charAt(0) == ' ' || v.charAt(v.length() - 1) == ' ');
        for (int i = 0; i < v.length() && !quote; i++) {
            char ch = v.charAt(i);
            quote = ch == ',' || ch == '"' || ch == '\r' || ch == '\n';
        }
        if (!quote) {
            out.write(v);
            return;
        }
        out.write('"');
        for (int i = 0; i < v.length(); i++) {
            char ch = v.charAt(i);
            if (ch == '"') out.write('"');
            out.write(ch);
        }
        out.write('"');
    }
}
