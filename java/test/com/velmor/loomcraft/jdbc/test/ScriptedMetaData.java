package com.velmor.loomcraft.jdbc.test;

import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;
import java.sql.DatabaseMetaData;
import java.sql.SQLException;
import java.util.HashMap;
import java.util.Map;

/**
 * A java.sql.DatabaseMetaData of the tests' own: a proxy that answers what a script says, so the
 * metadata wrapper can be tried on products and answers that no installed driver gives.
 *
 * <p>The script holds one "name=value" per line. A name is a DatabaseMetaData method without
 * arguments ("getDatabaseProductName", "supportsCoreSQLGrammar", "getMaxTableNameLength"); its
 * value is the answer: a text for String methods ("null" for a null answer), "true" or "false"
 * for boolean methods, a number for int methods. "throw=name" makes that method throw an
 * SQLException. Methods the script does not name answer false, 0 or null.
 */
public class ScriptedMetaData implements InvocationHandler {
    private final Map<String, String> answers = new HashMap<>();
    private final Map<String, Integer> calls = new HashMap<>();
    private final DatabaseMetaData proxy;

    /** A proxy answering the lines of `script`. */
    public ScriptedMetaData(String script) {
        for (String line : script.split("\n", -1)) {
            int equals = line.indexOf('=');
            if (equals <= 0) continue;
            String name = line.substring(0, equals);
            String value = line.substring(equals + 1);
            if (name.equals("throw")) answers.put("throw:" + value, "");
            else answers.put(name, value);
        }
        proxy = (DatabaseMetaData) Proxy.newProxyInstance(
                DatabaseMetaData.class.getClassLoader(), new Class<?>[] {DatabaseMetaData.class}, this);
    }

    /** The proxy itself. */
    public DatabaseMetaData GetMetaData() {
        return proxy;
    }

    /** How often the proxy was asked `method`. */
    public int Calls(String method) {
        synchronized (calls) {
            Integer n = calls.get(method);
            return n == null ? 0 : n;
        }
    }

    @Override
    public Object invoke(Object self, Method method, Object[] args) throws Throwable {
        String name = method.getName();
        Class<?> type = method.getReturnType();
        if (method.getDeclaringClass() == Object.class) {
            if (name.equals("equals")) return self == args[0];
            if (name.equals("hashCode")) return System.identityHashCode(self);
            if (name.equals("toString")) return "ScriptedMetaData";
        }
        synchronized (calls) {
            calls.merge(name, 1, Integer::sum);
        }
        if (answers.containsKey("throw:" + name)) {
            throw new SQLException("scripted failure of " + name, "HY000", 4242);
        }
        String answer = answers.get(name);
        if (type == boolean.class) return answer != null && answer.equals("true");
        if (type == int.class) return answer == null ? 0 : Integer.parseInt(answer.trim());
        if (type == long.class) return answer == null ? 0L : Long.parseLong(answer.trim());
        if (type == String.class) return answer == null || answer.equals("null") ? null : answer;
        return null;
    }
}
