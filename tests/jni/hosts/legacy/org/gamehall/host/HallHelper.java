package org.gamehall.host;

/**
 * A host from before bridge versions: no get_plugin_version and none of the
 * newer methods, only a few of the first ones.
 */
public final class HallHelper {
    static {
        String library = System.getProperty("hall.native.library");
        if (library != null && !library.isEmpty()) {
            System.load(library);
        }
    }

    private static String clipboard = "";

    private HallHelper() {}

    public static String get_device_name() {
        return "legacy-host";
    }

    public static synchronized boolean set_copy_string(String text) {
        clipboard = text == null ? "" : text;
        return true;
    }

    public static synchronized String get_copy_string() {
        return clipboard;
    }
}
