package com.velmor.loomcraft.jdbc;

import java.util.Properties;

/**
 * Reaches the session's password registry and the masking for the bridge's tests, the way a
 * session registers what it is given.
 */
public class SecretsProbe {
    public String Mask(String text) {
        return LcjdbcSecrets.Mask(text);
    }

    public int RegisterPassword(String password) {
        LcjdbcSecrets.Register(password);
        return 0;
    }

    public int RegisterUrl(String url) {
        LcjdbcSecrets.RegisterUrl(url);
        return 0;
    }

    /** Registers a Properties text as a session does; 1 when the text is not well formed. */
    public int RegisterProperties(String text) {
        Properties props = new Properties();
        String bad = LcjdbcSession.ParseProperties(text, props);
        LcjdbcSecrets.RegisterProperties(props);
        return bad == null ? 0 : 1;
    }

    /** Masks `text` `times` times; the length of the last result. */
    public int MaskRepeatedly(String text, int times) {
        int length = 0;
        for (int i = 0; i < times; i++) length = LcjdbcSecrets.Mask(text).length();
        return length;
    }
}
