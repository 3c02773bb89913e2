package org.gamehall.test;

/**
 * Java side of the JNI tests: static methods with known answers, and a
 * worker thread that calls back into native code.
 */
public final class JniProbe {
    /** Chinese text and characters outside the BMP (mahjong tile, emoji). */
    public static final String GREETING = "你好，牌友！\uD83C\uDC04 \uD83D\uDE00";

    static {
        System.load(System.getProperty("hall.test.probe.library"));
    }

    private JniProbe() {}

    public static String greeting() {
        return GREETING;
    }

    public static String echo(String text) {
        return text;
    }

    /** "units,codepoints" of a text as Java sees it. */
    public static String measure(String text) {
        return text.length() + "," + text.codePointCount(0, text.length());
    }

    public static boolean same_as_greeting(String text) {
        return GREETING.equals(text);
    }

    public static String nothing() {
        return null;
    }

    public static int add(int a, int b) {
        return a + b;
    }

    public static int fail() {
        throw new IllegalStateException("probe failure");
    }

    /** Calls nativeDeliver(code, text) on a new Java thread; returns at once. */
    public static void deliver_from_java_thread(int code, String text) {
        Thread worker = new Thread(() -> nativeDeliver(code, text), "probe-worker");
        worker.start();
    }

    /** How many live Java threads carry this name. */
    public static int count_threads_named(String name) {
        int count = 0;
        for (Thread t : Thread.getAllStackTraces().keySet()) {
            if (t.getName().equals(name)) {
                count++;
            }
        }
        return count;
    }

    public static String current_thread_name() {
        return Thread.currentThread().getName();
    }

    static native void nativeDeliver(int code, String text);
}
