package com.velmor.loomcraft.jdbc;

/**
 * The masking benchmark of the Java side: texts of one size in three shapes (a run of letters
 * and digits, an error text that echoes SQL with a password pair, a list of password pairs),
 * each masked with two passwords registered, side by side with a plain scan of the same text.
 * Prints the best time of each (after untimed warm-up rounds) and the ratio mask/scan per shape.
 *
 * <p>Arguments: {@code [--size CHARS] [--rounds N]} (1 MiB and 5 by default).
 */
public final class MaskBench {
    private static long sink;

    private MaskBench() {
    }

    public static void main(String[] args) {
        int size = 1 << 20;
        int rounds = 5;
        for (int i = 0; i + 1 < args.length; i += 2) {
            if (args[i].equals("--size")) size = Integer.parseInt(args[i + 1]);
            else if (args[i].equals("--rounds")) rounds = Integer.parseInt(args[i + 1]);
        }
        LcjdbcSecrets.Register("Kx7,Tail)Q9");
        LcjdbcSecrets.Register("e");
        String[][] shapes = {
            {"letters", "abcdefghijklmnopqrstuvwxyz0123456789"},
            {"sql-echo", "ERROR: column \"secret\" does not exist; SQL statement: select * from t where"
                    + " login='bob' and password=Kx7,Tail)Q9 and note = 'e' -- "},
            {"pairs", "user=bob;password=abc123;pwd=\"q;r\";"},
        };
        for (String[] shape : shapes) {
            StringBuilder b = new StringBuilder(size + shape[1].length());
            while (b.length() < size) b.append(shape[1]);
            b.setLength(size);
            String text = b.toString();
            double mask = Double.MAX_VALUE;
            double scan = Double.MAX_VALUE;
            for (int r = 0; r < 3; r++) {  // untimed: the VM compiles both loops first
                sink += LcjdbcSecrets.Mask(text).length() + Scan(text);
            }
            for (int r = 0; r < rounds; r++) {
                long t0 = System.nanoTime();
                sink += LcjdbcSecrets.Mask(text).length();
                long t1 = System.nanoTime();
                sink += Scan(text);
                long t2 = System.nanoTime();
                mask = Math.min(mask, (t1 - t0) / 1e6);
                scan = Math.min(scan, (t2 - t1) / 1e6);
            }
            System.out.printf("java %s: %d chars masked in %.2f ms, scanned in %.2f ms%n", shape[0], size, mask, scan);
            System.out.printf("ratio java-mask/scan %s: %.2f%n", shape[0], mask / scan);
        }
        if (sink == 42) System.out.println();
    }

    /** The plain scan: every character looked at once, the delimiters counted. */
    private static long Scan(String text) {
        long n = 0;
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c == '=' || c == ':' || c == ';') n++;
        }
        return n;
    }
}
