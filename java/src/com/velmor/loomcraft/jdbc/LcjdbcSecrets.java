package com.velmor.loomcraft.jdbc;

import java.io.ByteArrayOutputStream;
import java.nio.ByteBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Properties;
import java.util.Set;
import java.util.concurrent.CopyOnWriteArraySet;

/**
 * The passwords of the process's sessions, and the masking of every text we show or write.
 *
 * <p>Known passwords are registered whole, read by the syntax they were given in: the login
 * password as it is; in a URL, the password of a {@code user:password@} part and the value of
 * every parameter whose key names a password ({@code ;}-separated parameters, or
 * {@code &}-separated ones after a {@code ?}, so {@code password=Kx7,Tail)Q9} is one value); in
 * a Properties text, the value of every such entry as the parser read it.
 *
 * <p>{@link #Mask} replaces, in one pass linear in the text's length: every occurrence of a known
 * password that stands as a whole token (a password {@code e} is not masked inside "there");
 * the value of every {@code key=value} or {@code key:value} pair whose key ends in "password" or
 * "passwd" or is "pwd" (any case), up to the next {@code ;}, {@code &}, blank or quote, or the
 * closing quote of a quoted value, unless a known password stands there; and the password of
 * every {@code scheme://user:password@host} part.
 */
final class LcjdbcSecrets {
    /** The text that stands in for a secret. */
    static final String MASK = "****";

    private static final Set<String> SECRETS = new CopyOnWriteArraySet<>();

    private LcjdbcSecrets() {
    }

    /** Registers a password to be masked in every later text; null or empty is ignored. */
    static void Register(String secret) {
        if (secret != null && !secret.isEmpty()) SECRETS.add(secret);
    }

    /** Registers the passwords a URL holds, as it is and percent-decoded. */
    static void RegisterUrl(String url) {
        if (url == null || url.isEmpty()) return;
        int[] info = UserInfoPassword(url, url.indexOf("://"));
        if (info != null) RegisterWithDecoded(url.substring(info[0], info[1]));
        int query = url.indexOf('?');
        String path = query < 0 ? url : url.substring(0, query);
        RegisterParameters(path, ';');
        if (query >= 0) RegisterParameters(url.substring(query + 1), '&');
    }

    /** Registers the values of the entries whose keys name a password. */
    static void RegisterProperties(Properties props) {
        if (props == null) return;
        for (String key : props.stringPropertyNames()) {
            if (IsSecretKey(key.trim())) Register(props.getProperty(key));
        }
    }

    /** The text with every password masked (see the class comment). */
    static String Mask(String text) {
        if (text == null || text.isEmpty()) return text;
        List<int[]> ranges = new ArrayList<>();
        boolean[] secretStart = new boolean[text.length() + 1];
        for (String secret : SECRETS) FindTokens(text, secret, ranges, secretStart);
        FindUserInfo(text, ranges);
        FindKeyValues(text, ranges, secretStart);
        if (ranges.isEmpty()) return text;
        ranges.sort((a, b) -> Integer.compare(a[0], b[0]));
        StringBuilder out = new StringBuilder(text.length());
        int written = 0;
        int i = 0;
        while (i < ranges.size()) {
            int start = ranges.get(i)[0];
            int end = ranges.get(i)[1];
            for (i++; i < ranges.size() && ranges.get(i)[0] <= end; i++) end = Math.max(end, ranges.get(i)[1]);
            out.append(text, written, start).append(MASK);
            written = end;
        }
        return out.append(text, written, text.length()).toString();
    }

    /** True when a key names a password. */
    static boolean IsSecretKey(String key) {
        String k = key.toLowerCase(Locale.ROOT);
        return k.endsWith("password") || k.endsWith("passwd") || k.equals("pwd");
    }

    // ---- inner working ------------------------------------------------------------

    private static void RegisterWithDecoded(String value) {
        Register(value);
        Register(PercentDecoded(value));
    }

    /** Registers the password values of "key=value" pieces separated by `separator`. */
    private static void RegisterParameters(String text, char separator) {
        int start = 0;
        while (start <= text.length()) {
            int end = text.indexOf(separator, start);
            if (end < 0) end = text.length();
            int equals = text.indexOf('=', start);
            if (equals > start && equals < end && IsSecretKey(text.substring(start, equals).trim())) {
                RegisterWithDecoded(text.substring(equals + 1, end));
            }
            start = end + 1;
        }
    }

    /** The UTF-8 text of %XX escapes, or null when it has none or is not valid. */
    private static String PercentDecoded(String value) {
        if (value.indexOf('%') < 0) return null;
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        for (int i = 0; i < value.length(); i++) {
            char c = value.charAt(i);
            if (c == '%' && i + 2 < value.length() && Character.digit(value.charAt(i + 1), 16) >= 0 && Character.digit(value.charAt(i + 2), 16) >= 0) {
                bytes.write(Integer.parseInt(value.substring(i + 1, i + 3), 16));
                i += 2;
            } else {
                byte[] b = String.valueOf(c).getBytes(StandardCharsets.UTF_8);
                bytes.write(b, 0, b.length);
            }
        }
        try {
            return StandardCharsets.UTF_8.newDecoder().onMalformedInput(CodingErrorAction.REPORT)
                    .decode(ByteBuffer.wrap(bytes.toByteArray())).toString();
        } catch (CharacterCodingException e) {
            return null;
        }
    }

    /** Start and end of the password of the "user:password@" part after `scheme` ("://"), or null. */
    private static int[] UserInfoPassword(String text, int scheme) {
        if (scheme < 0) return null;
        int start = scheme + 3;
        int colon = -1;
        int at = -1;
        for (int k = start; k < text.length(); k++) {
            char c = text.charAt(k);
            if (c == '/' || c == '?' || c == ';' || Character.isWhitespace(c)) break;
            if (c == ':' && colon < 0) colon = k;
            if (c == '@') at = k;
        }
        return colon >= 0 && at > colon ? new int[] {colon + 1, at} : null;
    }

    /** Adds the ranges of `secret` in `text` that stand as whole tokens. */
    private static void FindTokens(String text, String secret, List<int[]> ranges, boolean[] starts) {
        int m = secret.length();
        int[] fail = new int[m];
        for (int i = 1, k = 0; i < m; i++) {
            while (k > 0 && secret.charAt(i) != secret.charAt(k)) k = fail[k - 1];
            if (secret.charAt(i) == secret.charAt(k)) k++;
            fail[i] = k;
        }
        for (int i = 0, k = 0; i < text.length(); i++) {
            while (k > 0 && text.charAt(i) != secret.charAt(k)) k = fail[k - 1];
            if (text.charAt(i) == secret.charAt(k)) k++;
            if (k == m) {
                int start = i - m + 1;
                if (StandsAlone(text, start, i + 1)) {
                    ranges.add(new int[] {start, i + 1});
                    starts[start] = true;
                }
                k = fail[k - 1];
            }
        }
    }

    /** True when text[start, end) is not part of a longer word on either side. */
    private static boolean StandsAlone(String text, int start, int end) {
        if (start > 0 && IsWord(text.codePointAt(start)) && IsWord(text.codePointBefore(start))) return false;
        return end >= text.length() || !IsWord(text.codePointBefore(end)) || !IsWord(text.codePointAt(end));
    }

    private static boolean IsWord(int codePoint) {
        return Character.isLetterOrDigit(codePoint) || codePoint == '_';
    }

    /** Adds the password of every "scheme://user:password@" part. */
    private static void FindUserInfo(String text, List<int[]> ranges) {
        for (int at = text.indexOf("://"); at >= 0; at = text.indexOf("://", at + 3)) {
            int[] range = UserInfoPassword(text, at);
            if (range != null) ranges.add(range);
        }
    }

    private static boolean IsKeyChar(char c) {
        return Character.isLetterOrDigit(c) || c == '_' || c == '.' || c == '-';
    }

    private static boolean EndsValue(char c) {
        return c == ';' || c == '&' || c == '"' || c == '\'' || Character.isWhitespace(c);
    }

    /** Adds the value of every pair whose key names a password. */
    private static void FindKeyValues(String text, List<int[]> ranges, boolean[] secretStart) {
        int n = text.length();
        int i = 0;
        while (i < n) {
            char c = text.charAt(i);
            if (c != '=' && c != ':') {
                i++;
                continue;
            }
            int keyEnd = i;
            while (keyEnd > 0 && (text.charAt(keyEnd - 1) == ' ' || text.charAt(keyEnd - 1) == '\t')) keyEnd--;
            int keyStart = keyEnd;
            while (keyStart > 0 && IsKeyChar(text.charAt(keyStart - 1))) keyStart--;
            int v = i + 1;
            if (keyStart == keyEnd || !IsSecretKey(text.substring(keyStart, keyEnd))) {
                i = v;
                continue;
            }
            while (v < n && (text.charAt(v) == ' ' || text.charAt(v) == '\t')) v++;
            if (v >= n || secretStart[v]) {
                i = v + 1;
                continue;
            }
            int end = v;
            char q = text.charAt(v);
            if (q == '"' || q == '\'') {
                int close = text.indexOf(q, v + 1);
                end = close < 0 ? n : close + 1;
            } else {
                while (end < n && !EndsValue(text.charAt(end))) end++;
            }
            if (end > v) ranges.add(new int[] {v, end});
            // Pairs inside a masked value are masked with it.
            i = Math.max(end, v + 1);
        }
    }
}
