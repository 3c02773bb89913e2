package org.gamehall.host;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

/**
 * The scriptable sandbox behind the desktop host's helper class.
 *
 * On a desktop there is no SDK: every method of the helper class records its
 * call here and asks the sandbox how to behave. Tests and the runner script
 * it through static methods that native code calls by name:
 *
 * - set_version(int): the bridge version that get_plugin_version reports
 *   (default 1011), changeable at any time;
 * - set(method, key, value): how one method behaves from now on. Keys:
 *   "returns" (the method's own return value: "true"/"false", a number, a
 *   text, or "<null>" for a null string), "throws" ("1": the method throws a
 *   RuntimeException), "code", "text", "text2", "text3" (what its answer
 *   carries), "order" (the order of a repair answer), "count" (how many
 *   answers, 0 for none), "delay" (milliseconds before each answer),
 *   "thread" ("new": each answer on a new thread; else the sandbox thread);
 * - reset(): default behaviour for every method, empty call log, version 1011;
 * - log() / clear_log(): the call log, one line per call, the method name and
 *   every argument separated by tabs ("\n" and "\t" inside texts are kept);
 * - notice(name, data): the host sends a notice through nativenoticecallback
 *   on the sandbox thread;
 * - drain(timeout ms): waits until every answer scheduled so far was given.
 *
 * Thread safety: every method may be called on any thread.
 */
public final class HallSandbox {
    /** The bridge version the desktop host reports unless told otherwise. */
    public static final int DEFAULT_VERSION = 1011;
    /** Calls kept in the log. */
    public static final int MAX_CALLS = 10000;

    private static final ExecutorService THREAD = Executors.newSingleThreadExecutor(r -> {
        Thread t = new Thread(r, "hall-sandbox");
        t.setDaemon(true);
        return t;
    });

    private static final Object LOCK = new Object();
    private static int version = DEFAULT_VERSION;
    private static final Map<String, Map<String, String>> SCRIPTS = new HashMap<>();
    private static final List<String> CALLS = new ArrayList<>();
    private static int pending = 0;

    private HallSandbox() {}

    // ---- scripting (tests, runner) ----

    public static void reset() {
        synchronized (LOCK) {
            version = DEFAULT_VERSION;
            SCRIPTS.clear();
            CALLS.clear();
        }
    }

    public static void set_version(int value) {
        synchronized (LOCK) {
            version = value;
        }
    }

    public static int version() {
        synchronized (LOCK) {
            return version;
        }
    }

    public static void set(String method, String key, String value) {
        synchronized (LOCK) {
            SCRIPTS.computeIfAbsent(method, m -> new HashMap<>()).put(key, value);
        }
    }

    public static String log() {
        synchronized (LOCK) {
            return String.join("\n", CALLS);
        }
    }

    public static void clear_log() {
        synchronized (LOCK) {
            CALLS.clear();
        }
    }

    public static void notice(String name, String data) {
        schedule(0, false, () -> HallHelper.nativenoticecallback(name, data));
    }

    public static boolean drain(long timeoutMillis) {
        long end = System.currentTimeMillis() + timeoutMillis;
        synchronized (LOCK) {
            while (pending > 0) {
                long left = end - System.currentTimeMillis();
                if (left <= 0) {
                    return false;
                }
                try {
                    LOCK.wait(left);
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                    return false;
                }
            }
            return true;
        }
    }

    // ---- used by the helper class ----

    /** How one call behaves: its script, read when the call was made. */
    static final class Call {
        private final Map<String, String> script;

        Call(Map<String, String> script) {
            this.script = script;
        }

        String text(String key, String fallback) {
            String value = script.get(key);
            if (value == null) {
                return fallback;
            }
            return value.equals("<null>") ? null : value;
        }

        int number(String key, int fallback) {
            String value = script.get(key);
            if (value == null) {
                return fallback;
            }
            try {
                return Integer.parseInt(value.trim());
            } catch (NumberFormatException e) {
                return fallback;
            }
        }

        boolean returns(boolean fallback) {
            String value = script.get("returns");
            return value == null ? fallback : value.equals("true") || value.equals("1");
        }

        int returns(int fallback) {
            return number("returns", fallback);
        }

        String returns(String fallback) {
            return text("returns", fallback);
        }

        /** Gives the answer as scripted: count times, after the delay, on the chosen thread. */
        void answer(Runnable callback) {
            int count = number("count", 1);
            int delay = number("delay", 0);
            boolean ownThread = "new".equals(script.get("thread"));
            for (int i = 0; i < count; ++i) {
                schedule(delay, ownThread, callback);
            }
        }
    }

    /** Records a call and gives its script; throws when the script says so. */
    static Call enter(String method, Object... args) {
        StringBuilder line = new StringBuilder(method);
        for (Object arg : args) {
            line.append('\t').append(arg == null ? "<null>" : arg.toString());
        }
        Map<String, String> script;
        synchronized (LOCK) {
            if (CALLS.size() >= MAX_CALLS) {
                CALLS.remove(0);  // a long run keeps the latest calls
            }
            CALLS.add(line.toString());
            script = new HashMap<>(SCRIPTS.getOrDefault(method, new HashMap<>()));
        }
        System.err.println("HallHelper: " + line.toString().replace('\t', ' '));
        if ("1".equals(script.get("throws"))) {
            throw new RuntimeException("sandbox: " + method + " throws as scripted");
        }
        return new Call(script);
    }

    private static void schedule(int delay, boolean ownThread, Runnable callback) {
        synchronized (LOCK) {
            ++pending;
        }
        Runnable task = () -> {
            try {
                if (delay > 0) {
                    Thread.sleep(delay);
                }
                callback.run();
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            } catch (Throwable e) {
                // A native missing from the library, or a fault in it: the
                // answer is lost, the sandbox goes on.
                System.err.println("HallHelper: sandbox answer failed: " + e);
            } finally {
                synchronized (LOCK) {
                    --pending;
                    LOCK.notifyAll();
                }
            }
        };
        if (ownThread) {
            Thread t = new Thread(task, "hall-sandbox-answer");
            t.setDaemon(true);
            t.start();
        } else {
            THREAD.execute(task);
        }
    }
}
