package com.velmor.loomcraft.jdbc.test;

/**
 * SQL functions that make texts no literal can write, made callable in an embedded database
 * with CREATE FUNCTION (Derby has no function of its own that gives a zero character).
 */
public final class TextFunctions {
    private TextFunctions() {}

    /** The two texts with a zero character between them. */
    public static String withZero(String a, String b) {
        return a + '\u0000' + b;
    }
}
