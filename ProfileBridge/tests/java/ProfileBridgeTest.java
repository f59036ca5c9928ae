import com.tolva.nativeliveconnection.util.ProfileBridge;

import java.io.FileWriter;
import java.io.IOException;
import java.util.Arrays;
import java.util.List;
import java.util.Objects;

/**
 * The installer bridge over the ini files its script wrote: the data sources
 * in order, a data source as a connection string, driver names and paths,
 * and the counted reading of the configuration. Arguments: the bridge, the
 * driver's library, the system odbc.ini (appended to during the run).
 */
public final class ProfileBridgeTest {
    private static int failures = 0;

    private static void check(boolean condition, String what) {
        if (!condition) {
            ++failures;
            System.err.println("ProfileBridgeTest: check failed: " + what);
        }
    }

    private static void checkEquals(Object expected, Object actual, String what) {
        check(Objects.equals(expected, actual), what + ": expected [" + expected + "], got [" + actual + "]");
    }

    private static List<String> systemSources() {
        return Arrays.asList(ProfileBridge.listSystemDataSources());
    }

    public static void main(String[] args) throws IOException {
        System.load(args[0]);
        String driver = args[1];
        String systemIni = args[2];

        // Before the first reading there is nothing to read.
        checkEquals(0, ProfileBridge.listSystemDataSources().length, "no sources before initializing");
        checkEquals("", ProfileBridge.generateConnectionStringFromDsn("Keys", true), "no string before initializing");

        // A pair that does not load gives way to the usual names.
        ProfileBridge.initializeNativeLibrary("/nonexistent/libodbc.so", "/nonexistent/libodbcinst.so");
        checkEquals(Arrays.asList("B", "Keys", "a", "b"), systemSources(), "system sources, byte order");
        checkEquals(Arrays.asList("Mine"), Arrays.asList(ProfileBridge.listUserDataSources()), "user sources");

        // Keys in the installer's order, the driver's name as its path; values
        // with a character of the syntax come back in braces.
        checkEquals("Driver=" + driver + ";Port=1;PWD={a;b}}c};Database={x;Server=evil};Empty=",
                    ProfileBridge.generateConnectionStringFromDsn("Keys", true), "a source's connection string");
        checkEquals("DRIVER=" + driver + ";Database=mine",
                    ProfileBridge.generateConnectionStringFromDsn("Mine", false), "a source naming its driver by path");
        checkEquals("", ProfileBridge.generateConnectionStringFromDsn("Unknown", true), "an unknown source");
        checkEquals("", ProfileBridge.generateConnectionStringFromDsn(null, true), "a null source");

        // Driver names, in any letter case, and paths.
        String same = new String(driver);
        check(same == ProfileBridge.nativeConvertDriverNameToPath(same), "a readable file comes back as itself");
        checkEquals(driver, ProfileBridge.nativeConvertDriverNameToPath("DocODBC"), "a driver's name");
        checkEquals(driver, ProfileBridge.nativeConvertDriverNameToPath("docodbc"), "a driver's name in other case");
        checkEquals(null, ProfileBridge.nativeConvertDriverNameToPath("No Such Driver"), "an unknown driver name");
        checkEquals(null, ProfileBridge.nativeConvertDriverNameToPath(null), "a null driver name");
        String[][] loading = {
            {"DocODBC", "true"}, {driver, "true"}, {systemIni, "true"}, {"Gone", "false"}, {"No Such Driver", "false"},
        };
        for (String[] testCase : loading) {
            checkEquals(Boolean.valueOf(testCase[1]), ProfileBridge.nativeTestLoadingDriver(testCase[0]),
                        "loading " + testCase[0]);
        }
        checkEquals(false, ProfileBridge.nativeTestLoadingDriver(null), "loading a null driver");

        // The configuration is read once per first user.
        try (FileWriter writer = new FileWriter(systemIni, true)) {
            writer.write("\n[Added]\nDriver = DocODBC\n");
        }
        ProfileBridge.initializeNativeLibrary("", "");
        checkEquals(Arrays.asList("B", "Keys", "a", "b"), systemSources(), "a second user reads nothing again");
        ProfileBridge.uninitializeNativeLibrary();
        checkEquals(4, ProfileBridge.listSystemDataSources().length, "one user left");
        ProfileBridge.uninitializeNativeLibrary();
        checkEquals(0, ProfileBridge.listSystemDataSources().length, "no user left");
        ProfileBridge.uninitializeNativeLibrary();
        ProfileBridge.initializeNativeLibrary(null, null);
        checkEquals(Arrays.asList("Added", "B", "Keys", "a", "b"), systemSources(), "a new first user reads again");
        ProfileBridge.uninitializeNativeLibrary();

        System.err.println("ProfileBridgeTest: " + failures + " failed check(s)");
        System.exit((0 == failures) ? 0 : 1);
    }
}
