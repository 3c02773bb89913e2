package org.gamehall.host;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;

/**
 * The desktop stand-in of the Android host's helper class.
 *
 * The native core calls these static methods by name and JNI signature. On a
 * desktop there is no SDK behind them: device values come from the machine,
 * the clipboard lives in memory, links are only logged and permissions are
 * granted. Every call is recorded and behaves as HallSandbox is scripted;
 * logins, shares and payments are answered through the natives on the
 * sandbox's own Java thread (or a new one), as the SDKs of a phone answer on
 * theirs. Unscripted, every answer is a success.
 *
 * The native library is loaded from the path in the system property
 * "hall.native.library" when the class is first used; when that library is
 * already loaded into the process the same copy is used.
 */
public final class HallHelper {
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
        return HallSandbox.enter("get_plugin_version").returns(HallSandbox.version());
    }

    // ---- device ----

    public static String get_device_id() {
        HallSandbox.Call c = HallSandbox.enter("get_device_id");
        String id = readFirstLine("/etc/machine-id");
        return c.returns(id.isEmpty() ? machineName() : id);
    }

    public static String get_device_name() {
        return HallSandbox.enter("get_device_name").returns(machineName());
    }

    public static String get_phone_number() {
        return HallSandbox.enter("get_phone_number").returns("");
    }

    public static boolean get_wifi_status() {
        return HallSandbox.enter("get_wifi_status").returns(true);
    }

    public static boolean get_wifi_connect() {
        return HallSandbox.enter("get_wifi_connect").returns(true);
    }

    public static boolean get_install_status(String name) {
        return HallSandbox.enter("get_install_status", name).returns(false);
    }

    public static int get_curr_battery() {
        return HallSandbox.enter("get_curr_battery").returns(100);
    }

    public static String get_phone_abi() {
        String arch = System.getProperty("os.arch", "");
        return HallSandbox.enter("get_phone_abi").returns(arch.equals("amd64") ? "x86_64" : arch);
    }

    public static String get_phone_model() {
        return HallSandbox.enter("get_phone_model").returns(System.getProperty("os.name", "desktop"));
    }

    public static String get_phone_version() {
        return HallSandbox.enter("get_phone_version").returns(System.getProperty("os.version", ""));
    }

    // ---- message box, links, text messages ----

    public static void show_messagebox(String title, String text, int kind) {
        HallSandbox.Call c = HallSandbox.enter("show_messagebox", title, text, kind);
        String button = c.text("text", "ok");
        c.answer(() -> nativemessageboxcallback(button));
    }

    public static boolean show_url(String url) {
        return HallSandbox.enter("show_url", url).returns(true);
    }

    public static boolean open_url(String url) {
        return HallSandbox.enter("open_url", url).returns(true);
    }

    public static boolean run_url(String url) {
        HallSandbox.Call c = HallSandbox.enter("run_url", url);
        int code = c.number("code", 0);
        c.answer(() -> nativerunurlcallback(code));
        return c.returns(true);
    }

    public static boolean send_sms(String first, String second) {
        return HallSandbox.enter("send_sms", first, second).returns(true);
    }

    public static boolean create_custom_image(int width, int height) {
        HallSandbox.Call c = HallSandbox.enter("create_custom_image", width, height);
        String picture = c.text("text", "");
        if (picture == null || picture.isEmpty()) {
            return c.returns(false);  // no picture to offer on this desktop
        }
        int code = c.number("code", 0);
        c.answer(() -> nativecreatecustomimagecallback(code, picture));
        return c.returns(true);
    }

    // ---- clipboard ----

    public static boolean set_copy_string(String text) {
        HallSandbox.Call c = HallSandbox.enter("set_copy_string", text);
        synchronized (HallHelper.class) {
            clipboard = text == null ? "" : text;
        }
        return c.returns(true);
    }

    public static String get_copy_string() {
        HallSandbox.Call c = HallSandbox.enter("get_copy_string");
        synchronized (HallHelper.class) {
            return c.returns(clipboard);
        }
    }

    // ---- SDK logins ----

    public static boolean wechat_login() {
        HallSandbox.Call c = HallSandbox.enter("wechat_login");
        int code = c.number("code", 0);
        String text = c.text("text", "desktop-token");
        c.answer(() -> nativewechatlogincallback(code, text));
        return c.returns(true);
    }

    public static boolean channel_login() {
        HallSandbox.Call c = HallSandbox.enter("channel_login");
        int code = c.number("code", 0);
        String text = c.text("text", "desktop-token");
        c.answer(() -> nativechannellogincallback(code, text));
        return c.returns(true);
    }

    public static boolean channel_logout() {
        HallSandbox.Call c = HallSandbox.enter("channel_logout");
        int code = c.number("code", 0);
        String text = c.text("text", "");
        c.answer(() -> nativechannellogoutcallback(code, text));
        return c.returns(true);
    }

    public static boolean third_party_init() {
        return HallSandbox.enter("third_party_init").returns(true);
    }

    /** Answers with the scripted verdict ("text", default "success") and "order". */
    public static boolean channel_repair_order() {
        HallSandbox.Call c = HallSandbox.enter("channel_repair_order");
        String result = c.text("text", "success");
        String order = c.text("order", "");
        c.answer(() -> nativechannelpayrepaircallback(result, order));
        return c.returns(true);
    }

    // ---- sharing and mini programs ----

    public static boolean share_wechat(String title, String message, String picture, String link, int scene) {
        return answerShare(HallSandbox.enter("share_wechat", title, message, picture, link, scene));
    }

    public static boolean share_wechat_image(String picture, int scene) {
        return answerShare(HallSandbox.enter("share_wechat_image", picture, scene));
    }

    public static boolean share_wechat_program(String title, String message, String link, String cardPicture,
                                               String programId, String programPage, int scene) {
        return answerShare(HallSandbox.enter("share_wechat_program", title, message, link, cardPicture, programId,
                                             programPage, scene));
    }

    public static boolean launch_wechat_program(String first, String second) {
        HallSandbox.Call c = HallSandbox.enter("launch_wechat_program", first, second);
        int code = c.number("code", 0);
        String text = c.text("text", "");
        c.answer(() -> nativelaunchwechatcallback(code, text));
        return c.returns(true);
    }

    // ---- partner app ----

    public static boolean get_partner_app_account() {
        HallSandbox.Call c = HallSandbox.enter("get_partner_app_account");
        String account;
        String password;
        synchronized (HallHelper.class) {
            account = partnerAccount;
            password = partnerPassword;
        }
        String first = c.text("text", account);
        String second = c.text("text2", password);
        String third = c.text("text3", "");
        int code = c.number("code", first == null || first.isEmpty() ? 1 : 0);
        c.answer(() -> nativepartneraccountcallback(code, first, second, third));
        return c.returns(true);
    }

    public static boolean set_partner_app_account(String first, String second) {
        HallSandbox.Call c = HallSandbox.enter("set_partner_app_account", first, second);
        synchronized (HallHelper.class) {
            partnerAccount = first == null ? "" : first;
            partnerPassword = second == null ? "" : second;
        }
        return c.returns(true);
    }

    public static boolean bool_install_packagename(String name) {
        return HallSandbox.enter("bool_install_packagename", name).returns(false);
    }

    public static boolean bool_delete_app_by_name(String name) {
        return HallSandbox.enter("bool_delete_app_by_name", name).returns(false);
    }

    public static boolean get_install_plugin() {
        return HallSandbox.enter("get_install_plugin").returns(false);
    }

    // ---- permissions, settings, ads, data ----

    public static boolean open_app_details() {
        return HallSandbox.enter("open_app_details").returns(true);
    }

    public static boolean get_permissions_check(String permissions) {
        return HallSandbox.enter("get_permissions_check", permissions).returns(true);
    }

    public static boolean request_permissions(String permissions) {
        HallSandbox.Call c = HallSandbox.enter("request_permissions", permissions);
        int code = c.number("code", 0);
        String text = c.text("text", permissions);
        c.answer(() -> nativerequestpermissonscallback(code, text));
        return c.returns(true);
    }

    public static boolean send_data_to_android(String kind, String data) {
        return HallSandbox.enter("send_data_to_android", kind, data).returns(true);
    }

    public static boolean start_ads_kit() {
        HallSandbox.Call c = HallSandbox.enter("start_ads_kit");
        int code = c.number("code", 0);
        String text = c.text("text", "");
        c.answer(() -> nativereshowadskitcallback(code, text));
        return c.returns(true);
    }

    public static void notice_game_start() {
        HallSandbox.enter("notice_game_start");
    }

    public static void notice_game_end() {
        HallSandbox.enter("notice_game_end");
    }

    // ---- payments: the verdict is the scripted "text", default "success" ----

    public static void pay_weixinpay(String order, String second, String third, String a, String b, String c) {
        HallSandbox.Call call = HallSandbox.enter("pay_weixinpay", order, second, third, a, b, c);
        String result = call.text("text", "success");
        call.answer(() -> nativeweixinpaycallback(result));
    }

    public static void pay_alipay(String order, String second, String third, String a, String b, String c) {
        HallSandbox.Call call = HallSandbox.enter("pay_alipay", order, second, third, a, b, c);
        String result = call.text("text", "success");
        call.answer(() -> nativealipaycallback(result));
    }

    public static void channel_pay(String order, String second, String third, String a, String b, String c) {
        HallSandbox.Call call = HallSandbox.enter("channel_pay", order, second, third, a, b, c);
        String result = call.text("text", "success");
        call.answer(() -> nativechannelpaycallback(result));
    }

    // ---- helpers ----

    private static boolean answerShare(HallSandbox.Call c) {
        int code = c.number("code", 0);
        String text = c.text("text", "");
        c.answer(() -> nativesharewechatcallback(code, text));
        return c.returns(true);
    }

    private static String machineName() {
        String name = readFirstLine("/etc/hostname");
        return name.isEmpty() ? "desktop" : name;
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
}
