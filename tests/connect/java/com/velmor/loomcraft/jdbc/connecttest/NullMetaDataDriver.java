package com.velmor.loomcraft.jdbc.connecttest;

import java.lang.reflect.Proxy;
import java.sql.Connection;
import java.sql.Driver;
import java.sql.DriverManager;
import java.sql.DriverPropertyInfo;
import java.sql.SQLException;
import java.sql.SQLFeatureNotSupportedException;
import java.util.Properties;
import java.util.logging.Logger;

/**
 * A JDBC driver of the connect tests for URLs "jdbc:gnull:...": its connections open without a
 * database and answer null for their metadata, so a connect that fails after the driver's
 * connection was made can be tried. It counts the connections made, still open, and the closes
 * asked for.
 */
public class NullMetaDataDriver implements Driver {
    /** Connections made. */
    public static int MADE = 0;
    /** Connections not closed yet. */
    public static int OPEN = 0;
    /** Calls of close, on any connection. */
    public static int CLOSES = 0;

    static {
        try {
            DriverManager.registerDriver(new NullMetaDataDriver());
        } catch (SQLException e) {
            throw new ExceptionInInitializerError(e);
        }
    }

    @Override
    public Connection connect(String url, Properties info) {
        if (!acceptsURL(url)) return null;
        synchronized (NullMetaDataDriver.class) {
            MADE++;
            OPEN++;
        }
        final boolean[] closed = {false};
        return (Connection) Proxy.newProxyInstance(Connection.class.getClassLoader(),
                new Class<?>[] {Connection.class}, (self, method, args) -> {
                    switch (method.getName()) {
                        case "getMetaData":
                            return null;
                        case "close":
                            synchronized (NullMetaDataDriver.class) {
                                CLOSES++;
                                if (!closed[0]) OPEN--;
                            }
                            closed[0] = true;
                            return null;
                        case "isClosed":
                            return closed[0];
                        case "getAutoCommit":
                            return true;
                        case "equals":
                            return self == args[0];
                        case "hashCode":
                            return System.identityHashCode(self);
                        case "toString":
                            return "NullMetaDataConnection";
                        default:
                            break;
                    }
                    Class<?> type = method.getReturnType();
                    if (type == boolean.class) return false;
                    if (type == int.class) return 0;
                    return null;
                });
    }

    @Override
    public boolean acceptsURL(String url) {
        return url != null && url.startsWith("jdbc:gnull:");
    }

    @Override
    public DriverPropertyInfo[] getPropertyInfo(String url, Properties info) {
        return new DriverPropertyInfo[0];
    }

    @Override
    public int getMajorVersion() {
        return 1;
    }

    @Override
    public int getMinorVersion() {
        return 0;
    }

    @Override
    public boolean jdbcCompliant() {
        return false;
    }

    @Override
    public Logger getParentLogger() throws SQLFeatureNotSupportedException {
        throw new SQLFeatureNotSupportedException();
    }
}
