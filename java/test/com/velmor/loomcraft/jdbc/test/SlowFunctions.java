package com.velmor.loomcraft.jdbc.test;

import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.sql.Connection;
import java.sql.SQLException;

/**
 * Slow SQL functions for the asynchronous-execute tests, made callable in an embedded database
 * with CREATE ALIAS (H2) or CREATE FUNCTION (HSQLDB, Derby).
 */
public final class SlowFunctions {
    private static final long SLICE_MILLIS = 20;

    private SlowFunctions() {}

    /**
     * Sleeps {@code millis} milliseconds in short slices and answers them. When the database's
     * session can tell that its statement was cancelled (H2 passes the connection first and
     * its running command can be asked whether it was cancelled), a cancel ends the sleep with that session's error.
     */
    public static int sleepMillis(Connection connection, int millis) throws SQLException {
        Object command = null;
        Method checkCanceled = null;
        try {
            Object session = connection.getClass().getMethod("getSession").invoke(connection);
            command = session.getClass().getMethod("getCurrentCommand").invoke(session);
            checkCanceled = findMethod(command.getClass(), "checkCanceled");
            checkCanceled.setAccessible(true);
        } catch (ReflectiveOperationException | RuntimeException e) {
            checkCanceled = null;  // a plain sleep then
        }
        long end = System.nanoTime() + millis * 1_000_000L;
        while (System.nanoTime() < end) {
            if (checkCanceled != null) {
                try {
                    checkCanceled.invoke(command);
                } catch (InvocationTargetException e) {
                    Throwable cause = e.getCause();
                    if (cause instanceof RuntimeException) throw (RuntimeException) cause;
                    throw new SQLException(String.valueOf(cause), cause);
                } catch (IllegalAccessException e) {
                    checkCanceled = null;
                }
            }
            try {
                Thread.sleep(SLICE_MILLIS);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                throw new SQLException("sleep interrupted");
            }
        }
        return millis;
    }

    /** The member {@code name} without arguments of the class or of a class above it. */
    private static Method findMethod(Class<?> type, String name) throws NoSuchMethodException {
        for (Class<?> c = type; c != null; c = c.getSuperclass()) {
            try {
                return c.getDeclaredMethod(name);
            } catch (NoSuchMethodException e) {
                // look further up
            }
        }
        throw new NoSuchMethodException(name);
    }
}
