package com.velmor.loomcraft.jdbc.test;

/**
 * A class with one member of every result type the bridge calls, for the bridge's own tests:
 * plain answers, an exception whose text holds a password, and an exception whose toString
 * itself throws.
 */
public class BridgeProbe {
    public static int INT_FIELD = 4711;
    public static short SHORT_FIELD = -12;

    private final int base;

    public BridgeProbe() {
        this(0);
    }

    public BridgeProbe(int base) {
        this.base = base;
    }

    public int Int(int a) {
        return base + a;
    }

    public short Short(short a) {
        return (short) (a * 2);
    }

    public float Float(float a) {
        return a / 2;
    }

    public double Double(double a) {
        return a * 3;
    }

    public byte Byte(int a) {
        return (byte) a;
    }

    public boolean Boolean(int a) {
        return a != 0;
    }

    public String Echo(String s) {
        return s;
    }

    /** The two texts with a zero character between them. */
    public String Joined(String a, String b) {
        return a + '\u0000' + b;
    }

    public String Null() {
        return null;
    }

    public static boolean IsPositive(int a) {
        return a > 0;
    }

    public int Throw(String message) {
        throw new IllegalArgumentException(message);
    }

    public int ThrowWithBadToString() {
        throw new BadException();
    }

    /** An exception whose description cannot be made. */
    static final class BadException extends RuntimeException {
        @Override
        public String toString() {
            throw new IllegalStateException("no description");
        }
    }
}
