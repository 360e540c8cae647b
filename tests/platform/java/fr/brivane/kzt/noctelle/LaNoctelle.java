// Stand-in for the host activity in the bridge tests: every static method the game calls
// records its name and arguments, so the test can read back what reached the Java side.
package fr.brivane.kzt.noctelle;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

public class LaNoctelle {
    private static final List<String> calls = new ArrayList<>();

    private static void record(String method, String... args) {
        StringBuilder b = new StringBuilder(method);
        for (String a : args) b.append('|').append(a == null ? "<null>" : a);
        calls.add(b.toString());
    }

    // What was recorded since the last take, one call a line, as UTF-8.
    public static byte[] takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all.getBytes(StandardCharsets.UTF_8);
    }

    public static native boolean nativeGetAllowAdvert();

    // What the activity does before anything else: load the game's native library by name
    // (libNAME.so on java.library.path), which runs its JNI_OnLoad.
    public static void loadLibrary(String name) { System.loadLibrary(name); }

    public static boolean askAllowAdvert() { return nativeGetAllowAdvert(); }

    public static void flurryLogEvent(String name) { record("flurryLogEvent", name); }
    public static void flurryLogEventWithParameters(String name, String params) {
        record("flurryLogEventWithParameters", name, params);
    }
    public static void callMediaURL(String url) { record("callMediaURL", url); }
    public static void showInterstitial(String location) {
        record("showInterstitial", location);
        if (location.equals("throw")) throw new IllegalStateException("host failure");
    }
    public static void cacheInterstitial(String location) { record("cacheInterstitial", location); }
    public static void cacheMoreApps() { record("cacheMoreApps"); }
    public static void showMoreApps() { record("showMoreApps"); }
    public static void openURL(String url) { record("openURL", url); }
    public static void openEmail(String a, String b, String c) { record("openEmail", a, b, c); }
    public static void noEmailNSAlert(String a, String b, String c) { record("noEmailNSAlert", a, b, c); }
    public static void end() { record("end"); }
    // Same name as a host method, other signature: a call with the game's signature must not land here.
    public static void openURL(int notAString) { record("openURL(int)"); }
}
