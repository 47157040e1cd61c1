package com.velmor.loomcraft.jdbc.test;

import java.io.ByteArrayOutputStream;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.util.concurrent.TimeUnit;

/**
 * Runs a command for a test whose process holds a VM (and so must not fork itself): the VM
 * starts the child. Used to start and restart a database server of the test's own.
 */
public class Processes {
    /**
     * Runs `command` (words separated by blanks) and waits up to `seconds` for it; its standard
     * output, or null when it could not run, ended with another status than 0 or took too long.
     * Its error stream goes to this process's.
     */
    public String Run(String command, int seconds) {
        try {
            Process p = new ProcessBuilder(command.trim().split(" +"))
                    .redirectError(ProcessBuilder.Redirect.INHERIT).start();
            p.getOutputStream().close();
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            Thread reader = new Thread(() -> {
                try (InputStream in = p.getInputStream()) {
                    in.transferTo(out);
                } catch (Exception e) {
                    // the output ends here
                }
            });
            reader.start();
            if (!p.waitFor(seconds, TimeUnit.SECONDS)) {
                p.destroyForcibly();
                return null;
            }
            reader.join(5000);
            return p.exitValue() == 0 ? out.toString(StandardCharsets.UTF_8) : null;
        } catch (Exception e) {
            return null;
        }
    }
}
