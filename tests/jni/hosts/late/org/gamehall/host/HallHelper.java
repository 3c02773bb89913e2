package org.gamehall.host;

/**
 * A host that reports the newest bridge version but lacks a few of the later
 * methods (and the device name and one payment method), so that the core's
 * fallbacks for missing methods show beside those for older versions. The
 * methods it has record their calls in the desktop host's sandbox.
 */
public final class HallHelper {
    static {
        String library = System.getProperty("hall.native.library");
        if (library != null && !library.isEmpty()) {
            System.load(library);
        }
    }

    private HallHelper() {}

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
    public static native void nativeweixinpaycallback(String result);
    public static native void nativealipaycallback(String result);
    public static native void nativechannelpaycallback(String result);
    public static native void nativechannelpayrepaircallback(String result, String order);

    public static int get_plugin_version() {
        return HallSandbox.enter("get_plugin_version").returns(1011);
    }

    public static String get_device_id() {
        return HallSandbox.enter("get_device_id").returns("late-device");
    }

    public static boolean set_copy_string(String text) {
        return HallSandbox.enter("set_copy_string", text).returns(true);
    }

    public static boolean show_url(String url) {
        return HallSandbox.enter("show_url", url).returns(true);
    }

    public static boolean share_wechat(String title, String message, String picture, String link, int scene) {
        HallSandbox.Call c = HallSandbox.enter("share_wechat", title, message, picture, link, scene);
        c.answer(() -> nativesharewechatcallback(0, ""));
        return c.returns(true);
    }

    public static boolean wechat_login() {
        HallSandbox.Call c = HallSandbox.enter("wechat_login");
        c.answer(() -> nativewechatlogincallback(0, "late-token"));
        return c.returns(true);
    }

    public static boolean get_wifi_connect() {
        return HallSandbox.enter("get_wifi_connect").returns(true);
    }

    public static void pay_weixinpay(String order, String second, String third, String a, String b, String c) {
        HallSandbox.Call call = HallSandbox.enter("pay_weixinpay", order, second, third, a, b, c);
        call.answer(() -> nativeweixinpaycallback("success"));
    }
}
