package com.velmor.loomcraft.jdbc;

import java.sql.SQLException;

/**
 * The details of the last failure of a session, command or row set.
 *
 * <p>Error kinds ({@link #GetErrorCode}):
 * <ul>
 * <li>0: a {@link SQLException} of the driver; {@link #GetSQLErrorCode} and {@link #GetSQLState}
 * are the driver's, {@link #GetSQLError} its message.</li>
 * <li>-1: any other Java exception raised by the driver or the class library (for example a
 * driver class that cannot be loaded); the message is the exception's {@code toString}.</li>
 * <li>1: a failure of our own that is not SQL (a bad {@code Properties} text, a decimal text that
 * is no number, an unknown isolation level, a missing data source setting).</li>
 * <li>2: a member called in a wrong state (a closed command or session, a row set past its end,
 * a command kind that does not allow the member).</li>
 * <li>3: a warning we report (a cancel when no statement runs).</li>
 * </ul>
 *
 * <p>Secrets: every text an error object holds is masked when the object is made, by
 * {@link LcjdbcSecrets#Mask}: the passwords a session was given (its login password, and the
 * passwords of its URL and {@code Properties} text, registered whole) wherever they stand as a
 * token, and the values of password pairs and URL user-info parts in any text. The same masking
 * serves the trace writer that {@code LcjdbcSession.SetLogStream} installs.
 */
public class LcjdbcError {
    private final int kind;
    private final int sqlCode;
    private final String sqlState;
    private final String message;
    private final String sqlMessage;

    private LcjdbcError(int kind, int sqlCode, String sqlState, String message, String sqlMessage) {
        this.kind = kind;
        this.sqlCode = sqlCode;
        this.sqlState = sqlState;
        this.message = Mask(message);
        this.sqlMessage = Mask(sqlMessage);
    }

    /** An error of kind 0 from a driver's SQLException, else of kind -1. */
    static LcjdbcError FromThrowable(Throwable t) {
        if (t instanceof SQLException) {
            SQLException e = (SQLException) t;
            String text = e.getMessage() == null ? "" : e.getMessage();
            return new LcjdbcError(0, e.getErrorCode(), e.getSQLState(), text, text);
        }
        return new LcjdbcError(-1, 0, null, String.valueOf(t), String.valueOf(t));
    }

    /** An error of our own of kind 1, 2 or 3. */
    static LcjdbcError Own(int kind, String text) {
        return new LcjdbcError(kind, 0, null, text, text);
    }

    /** The ErrorKind. */
    public int GetErrorCode() {
        return kind;
    }

    /** The driver's error code; 0 means none. */
    public int GetSQLErrorCode() {
        return sqlCode;
    }

    /** The SQLSTATE text, null when the driver gave none. */
    public String GetSQLState() {
        return sqlState;
    }

    /** The message of kinds -1, 1, 2 and 3 (for kind 0 the driver's message as well). */
    public String GetError() {
        return message;
    }

    /** The driver's message of kind 0. */
    public String GetSQLError() {
        return sqlMessage;
    }

    @Override
    public String toString() {
        return "LcjdbcError[" + kind + "," + sqlCode + "," + sqlState + "] " + message;
    }

    /** The text with every password masked. */
    static String Mask(String text) {
        return LcjdbcSecrets.Mask(text);
    }
}
