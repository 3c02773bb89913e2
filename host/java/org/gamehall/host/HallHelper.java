package org.gamehall.host;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;

/**
 * The desktop stand-in of the Android host's helper class.
 *
 * The native core calls these static methods by name and JNI signature. On a
 * desktop there is no SDK behind them: device values come from the machine,
 * the clipboard lives in memory, links are only logged and permissions are
 * granted. Logins, shares and payments are answered by a sandbox on its own
 * Java thread through the natives, as the SDKs of a phone answer on theirs.
 *
 * The native library is loaded from the path in the system property
 * "hall.native.library" when the class is first used; when that library is
 * already loaded into the process the same copy is used.
 *
 * Sandbox answers are read from system properties at each call:
 * hall.sandbox.delay.ms (0), hall.sandbox.login.code (0),
 * hall.sandbox.login.text ("desktop-token"), hall.sandbox.share.code (0),
 * hall.sandbox.messagebox ("ok"), hall.sandbox.pay.result ("success"),
 * hall.sandbox.permissions.code (0), hall.sandbox.custom_image (a picture
 * path; none means no picture can be made).
 */
public final class HallHelper {
    /** The bridge version this host reports. */
    public static final int BRIDGE_VERSION = 1011;

    private static final ExecutorService SANDBOX = Executors.newSingleThreadExecutor(r -> {
        Thread t = new Thread(r, "hall-sandbox");
        t.setDaemon(true);
        return t;
    });

    private static String clipboard = "";
    private static String partnerAccount = "";
    private static String partnerPassword = "";

    static {
        String library = System.getProperty("hall.native.library");
        if (library != null && !library.isEmpty()) {
            System.load(library);
        }
    }

    private HallHelper() {}

    // ---- natives of the core: results (may be called on any thread) ----

    public static native void nativemessageboxcallback(String button);
    public static native void nativechannellogincallback(int code, String text);
    public static native void nativechannellogoutcallback(int code, String text);
    public static native void nativecreatecustomimagecallback(int code, String path);
    public static native void nativerunurlcallback(int code);
    public static native void nativewechatlogincallback(int code, String text);
    public static native void nativesharewechatcallback(int code, String text);
    public static native void nativelaunchwechatcallback(int code, String text);
    public static native void nativepartneraccountcallback(int code, String first, String second, String third);
    public static native void nativerequestpermissonscallback(int code, String text);
    public static native void nativereshowadskitcallback(int code, String text);
    public static native void nativenoticecallback(String name, String data);
    public static native void nativechannelinitcallback(int code, String text);
    public static native void nativechannelchangelogincallback(int code, String text);
    public static native void nativechangeaccountcallback(int code);

    // ---- natives of the core: payments ----

    public static native void nativeweixinpaycallback(String result);
    public static native void nativealipaycallback(String result);
    public static native void nativechannelpaycallback(String result);
    public static native void nativechannelpayrepaircallback(String result, String order);

    // ---- bridge ----

    public static int get_plugin_version() {
        return BRIDGE_VERSION;
    }

    // ---- device ----

    public static String get_device_id() {
        String id = readFirstLine("/etc/machine-id");
        return id.isEmpty() ? get_device_name() : id;
    }

    public static String get_device_name() {
        String name = readFirstLine("/etc/hostname");
        return name.isEmpty() ? "desktop" : name;
    }

    public static String get_phone_number() {
        return "";
    }

    public static boolean get_wifi_status() {
        return true;
    }

    public static boolean get_wifi_connect() {
        return true;
    }

    public static boolean get_install_status(String name) {
        return false;
    }

    public static int get_curr_battery() {
        return 100;
    }

    public static String get_phone_abi() {
        String arch = System.getProperty("os.arch", "");
        return arch.equals("amd64") ? "x86_64" : arch;
    }

    public static String get_phone_model() {
        return System.getProperty("os.name", "desktop");
    }

    public static String get_phone_version() {
        return System.getProperty("os.version", "");
    }

    // ---- message box, links, text messages ----

    public static void show_messagebox(String title, String text, int kind) {
        log("message box [" + title + "] " + text + " (kind " + kind + ")");
        String button = property("hall.sandbox.messagebox", "ok");
        answer(() -> nativemessageboxcallback(button));
    }

    public static boolean show_url(String url) {
        log("open " + url);
        return true;
    }

    public static boolean open_url(String url) {
        log("open in app " + url);
        return true;
    }

    public static boolean run_url(String url) {
        log("run " + url);
        answer(() -> nativerunurlcallback(0));
        return true;
    }

    public static boolean send_sms(String first, String second) {
        log("sms " + first + " " + second);
        return true;
    }

    public static boolean create_custom_image(int width, int height) {
        String picture = property("hall.sandbox.custom_image", "");
        if (picture.isEmpty()) {
            return false;
        }
        answer(() -> nativecreatecustomimagecallback(0, picture));
        return true;
    }

    // ---- clipboard ----

    public static synchronized boolean set_copy_string(String text) {
        clipboard = text == null ? "" : text;
        return true;
    }

    public static synchronized String get_copy_string() {
        return clipboard;
    }

    // ---- SDK logins ----

    public static boolean wechat_login() {
        int code = intProperty("hall.sandbox.login.code", 0);
        String text = property("hall.sandbox.login.text", "desktop-token");
        answer(() -> nativewechatlogincallback(code, text));
        return true;
    }

    public static boolean channel_login() {
        int code = intProperty("hall.sandbox.login.code", 0);
        String text = property("hall.sandbox.login.text", "desktop-token");
        answer(() -> nativechannellogincallback(code, text));
        return true;
    }

    public static boolean channel_logout() {
        answer(() -> nativechannellogoutcallback(0, ""));
        return true;
    }

    public static boolean third_party_init() {
        return true;
    }

    public static boolean channel_repair_order() {
        return true;
    }

    // ---- sharing and mini programs ----

    public static boolean share_wechat(String title, String message, String picture, String link, int scene) {
        log("share " + title + " " + link + " (scene " + scene + ")");
        answerShare();
        return true;
    }

    public static boolean share_wechat_image(String picture, int scene) {
        log("share picture " + picture + " (scene " + scene + ")");
        answerShare();
        return true;
    }

    public static boolean share_wechat_program(String title, String message, String link, String cardPicture,
                                               String programId, String programPage, int scene) {
        log("share program " + programId + " " + programPage + " (scene " + scene + ")");
        answerShare();
        return true;
    }

    public static boolean launch_wechat_program(String first, String second) {
        log("launch program " + first + " " + second);
        answer(() -> nativelaunchwechatcallback(0, ""));
        return true;
    }

    // ---- partner app ----

    public static boolean get_partner_app_account() {
        String account;
        String password;
        synchronized (HallHelper.class) {
            account = partnerAccount;
            password = partnerPassword;
        }
        answer(() -> nativepartneraccountcallback(account.isEmpty() ? 1 : 0, account, password, ""));
        return true;
    }

    public static synchronized boolean set_partner_app_account(String first, String second) {
        partnerAccount = first == null ? "" : first;
        partnerPassword = second == null ? "" : second;
        return true;
    }

    public static boolean bool_install_packagename(String name) {
        return false;
    }

    public static boolean bool_delete_app_by_name(String name) {
        return false;
    }

    public static boolean get_install_plugin() {
        return false;
    }

    // ---- permissions, settings, ads, data ----

    public static boolean open_app_details() {
        log("app details");
        return true;
    }

    public static boolean get_permissions_check(String permissions) {
        return true;
    }

    public static boolean request_permissions(String permissions) {
        int code = intProperty("hall.sandbox.permissions.code", 0);
        answer(() -> nativerequestpermissonscallback(code, permissions));
        return true;
    }

    public static boolean send_data_to_android(String kind, String data) {
        log("data " + kind + " " + data);
        return true;
    }

    public static boolean start_ads_kit() {
        answer(() -> nativereshowadskitcallback(0, ""));
        return true;
    }

    public static void notice_game_start() {
        log("game start");
    }

    public static void notice_game_end() {
        log("game end");
    }

    // ---- payments ----

    public static void pay_weixinpay(String order, String second, String third, String a, String b, String c) {
        log("WeChat pay " + order);
        String result = property("hall.sandbox.pay.result", "success");
        answer(() -> nativeweixinpaycallback(result));
    }

    public static void pay_alipay(String order, String second, String third, String a, String b, String c) {
        log("Alipay " + order);
        String result = property("hall.sandbox.pay.result", "success");
        answer(() -> nativealipaycallback(result));
    }

    public static void channel_pay(String order, String second, String third, String a, String b, String c) {
        log("channel pay " + order);
        String result = property("hall.sandbox.pay.result", "success");
        answer(() -> nativechannelpaycallback(result));
    }

    // ---- sandbox ----

    /** Waits until every sandbox answer queued so far has been given. */
    public static boolean drain_sandbox(long timeoutMillis) {
        try {
            return SANDBOX.submit(() -> { }).get(timeoutMillis, TimeUnit.MILLISECONDS) == null;
        } catch (Exception e) {
            return false;
        }
    }

    private static void answerShare() {
        int code = intProperty("hall.sandbox.share.code", 0);
        answer(() -> nativesharewechatcallback(code, ""));
    }

    private static void answer(Runnable callback) {
        long delay = intProperty("hall.sandbox.delay.ms", 0);
        SANDBOX.execute(() -> {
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
                log("sandbox answer failed: " + e);
            }
        });
    }

    private static String property(String name, String fallback) {
        return System.getProperty(name, fallback);
    }

    private static int intProperty(String name, int fallback) {
        try {
            return Integer.parseInt(System.getProperty(name, Integer.toString(fallback)).trim());
        } catch (NumberFormatException e) {
            return fallback;
        }
    }

    private static String readFirstLine(String path) {
        try {
            for (String line : Files.readAllLines(Paths.get(path), StandardCharsets.UTF_8)) {
                String trimmed = line.trim();
                if (!trimmed.isEmpty()) {
                    return trimmed;
                }
            }
        } catch (Exception e) {
            // no such file on this machine
        }
        return "";
    }

    private static void log(String text) {
        System.err.println("HallHelper: " + text);
    }
}
