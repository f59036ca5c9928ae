import com.tolva.nativeliveconnection.plugin.NativeSEConnection;
import com.tolva.nativeliveconnection.plugin.NativeSEQueryResult;
import com.tolva.nativeliveconnection.util.NativeObjectConverter;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.List;
import java.util.Objects;

/**
 * What the bridge hands a driver and what it makes of the driver's answers,
 * over a stand-in driver that records each call's arguments in a log.
 * Arguments: the bridge, the recording driver, its log.
 */
public final class JvmBridgeMarshalTest {
    private static int failures = 0;
    private static Path log;
    private static int seen = 0;

    private static void checkEquals(Object expected, Object actual, String what) {
        if (!Objects.equals(expected, actual)) {
            ++failures;
            System.err.println("JvmBridgeMarshalTest: " + what + ": expected [" + expected + "], got [" + actual + "]");
        }
    }

    /** The log lines written since the last call. */
    private static List<String> calls() throws Exception {
        List<String> lines = Files.exists(log) ? Files.readAllLines(log, StandardCharsets.UTF_8) : List.of();
        List<String> fresh = lines.subList(seen, lines.size());
        seen = lines.size();
        return fresh;
    }

    private static void expectCalls(String what, String... expected) throws Exception {
        checkEquals(Arrays.asList(expected), calls(), what);
    }

    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        log = Paths.get(args[2]);
        Files.deleteIfExists(log);
        long api = NativeSEConnection.initializeLibrary(args[1]);
        checkEquals(true, 0 != api, "initializeLibrary: " + NativeSEConnection.getLastErrorString());
        checkEquals(true, 0 != NativeSEConnection.initializeLibrary(args[1]), "a second initializeLibrary");
        long c = NativeSEConnection.nativeSEConnection();

        // Texts: a null string is the empty text; four-byte UTF-8 both ways.
        String smile = "\u00e9\ud83d\ude00";
        NativeSEConnection.connect(c, "DSN=x;" + smile);
        NativeSEConnection.switchToCatalog(c, null);
        checkEquals("upgraded", NativeSEConnection.upgradeSM(c, null), "upgradeSM's answer");
        expectCalls("texts", "connect [DSN=x;" + smile + "]", "switch []", "upgrade []");
        checkEquals(null, NativeSEConnection.getLastErrorString(), "no failure yet");
        // A lone surrogate is no UTF-16 text: it must still cross without harm.
        NativeSEConnection.connect(c, "a\ud800b");
        expectCalls("a lone surrogate", "connect [a\ufffdb]");
        NativeSEConnection.connect(c, "fail");
        checkEquals("connect failed: " + smile, NativeSEConnection.getLastErrorString(), "a failure's text");
        calls();

        // Property pairs: an odd last element is dropped, null keys are empty, null values null.
        NativeSEConnection.setPostConnectionAdvancedProperties(c, new String[] {"k1", "v1", "k2", null});
        NativeSEConnection.setPostConnectionAdvancedProperties(c, new String[] {null, "v", "odd"});
        NativeSEConnection.setPostConnectionAdvancedProperties(c, new String[] {});
        NativeSEConnection.setTableSpecificProperties(c, null, "s", "t", new String[] {"a", "b"});
        expectCalls("properties", "post 2 k1=v1;k2=<null>;", "post 1 =v;", "post 0 <null>",
                    "table <null>/s/t", "tableProperties 1 a=b;");

        // Column lists and table lists keep their nulls; empty lists are null pointers.
        checkEquals("{\"flat\":true}",
                    NativeSEConnection.getFlattenedColumns(c, "def", new String[] {"a", null}, 1, null, "tab"),
                    "flattened columns");
        NativeSEConnection.getFlattenedColumns(c, null, new String[] {}, 0, "p", "t");
        long sample = NativeSEConnection.sample(c, new String[] {"c1", "c2"}, new String[] {null, "s2"},
                                                new String[] {"t1", "t2"}, 1, 2, 3);
        long empty = NativeSEConnection.sample(c, new String[0], new String[0], new String[0], 0, 0, 0);
        long all = NativeSEConnection.sample(c, 2, 5, 9);
        expectCalls("lists", "flatten [def] a,<null> n=2 k=1 [] [tab]", "flatten [] <null> n=0 k=0 [p] [t]",
                    "sampleTables c1/<null>/t1;c2/s2/t2; 1 2 3", "sampleTables <null> 0 0 0", "sampleAll 2 5 9");

        // Sample results: the errors as pairs, null without any.
        checkEquals(Arrays.asList("t1", "e1", "t2", null), Arrays.asList(NativeObjectConverter.getTableErrors(sample)),
                    "table errors");
        checkEquals("Some tables failed", NativeObjectConverter.getErrorMessage(sample), "overall message");
        checkEquals("{\"map\":1}", NativeObjectConverter.getSchemaMap(sample), "sampled map");
        checkEquals(null, NativeObjectConverter.getTableErrors(all), "no table errors");
        NativeSEConnection.clearLastErrorString();
        for (long handle : new long[] {sample, empty, all}) {
            NativeObjectConverter.releaseSampleResult(handle);
        }
        checkEquals(null, NativeSEConnection.getLastErrorString(), "a release reports nothing");
        calls();

        // Table lists shorter than their count repeat the last node.
        long[] nodes = NativeSEConnection.getTableInfo(c);
        checkEquals(3, nodes.length, "one handle per counted table");
        checkEquals(nodes[1], nodes[2], "the last node repeats");
        checkEquals("first", NativeObjectConverter.getTableName(nodes[0]), "first table");
        checkEquals("sch", NativeObjectConverter.getSchemaName(nodes[0]), "first schema");
        checkEquals(null, NativeObjectConverter.getSchemaName(nodes[1]), "an absent schema");
        checkEquals("cat", NativeObjectConverter.getCatalogName(nodes[1]), "second catalog");
        checkEquals(null, NativeObjectConverter.getTableName(0), "a field of no record");

        // Failed getters: the text the driver set anyway, or null; counts stay 0.
        checkEquals("partial name", NativeSEConnection.getDriverName(c), "a failed getter's text");
        checkEquals("name failed", NativeSEConnection.getLastErrorString(), "a failed getter's message");
        checkEquals(null, NativeSEConnection.getTerminologyForRow(c), "a failed getter without text");
        checkEquals(0, NativeSEConnection.getDefaultSampleCount(c), "a failed count");
        checkEquals(Arrays.asList("First", "-1", "Second", "12"),
                    Arrays.asList(NativeSEConnection.getSupportedSamplingMethods(c)), "methods and codes");
        checkEquals(Arrays.asList("k", "v"), Arrays.asList(NativeSEConnection.getAdditionalDriverProperties(c)),
                    "additional properties");

        // Rows: a NULL value is a null element; after the last row, null.
        long result = NativeSEConnection.query(c, "SELECT 1");
        checkEquals(Arrays.asList("one", null, "thr\u00e9e"), Arrays.asList(NativeSEQueryResult.fetchRow(result)), "row");
        NativeSEConnection.clearLastErrorString();
        checkEquals(null, NativeSEQueryResult.fetchRow(result), "after the last row");
        checkEquals(null, NativeSEConnection.getLastErrorString(), "the end of rows is no failure");
        NativeSEQueryResult.close(result);
        checkEquals("close failed", NativeSEConnection.getLastErrorString(), "close reports its failure");

        // An exception out of the driver stops in the bridge.
        NativeSEConnection.cancel(c);
        checkEquals("cancel threw", NativeSEConnection.getLastErrorString(), "an exception's text");

        // Releasing a connection reports nothing.
        NativeSEConnection.clearLastErrorString();
        NativeSEConnection.release(c);
        checkEquals(null, NativeSEConnection.getLastErrorString(), "release reports nothing");
        NativeSEConnection.uninitializeLibrary(api);
        NativeSEConnection.uninitializeLibrary(api);
        checkEquals(0L, NativeSEConnection.nativeSEConnection(), "no connection after unloading");

        System.err.println("JvmBridgeMarshalTest: " + failures + " failed check(s)");
        System.exit((0 == failures) ? 0 : 1);
    }
}
