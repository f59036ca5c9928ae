import com.tolva.nativeliveconnection.plugin.NativeSEConnection;
import com.tolva.nativeliveconnection.plugin.NativeSEQueryResult;
import com.tolva.nativeliveconnection.util.NativeObjectConverter;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Objects;

/**
 * The bridge to the driver as the editor uses it: loading failures, then one
 * connection to the test server that lists, samples, queries and reads the
 * driver's words. Arguments: the bridge, the driver, a library without the
 * driver's table, the server's Server and Port keys, the scratch database.
 */
public final class JvmBridgeTest {
    private static int failures = 0;

    private static void check(boolean condition, String what) {
        if (!condition) {
            ++failures;
            System.err.println("JvmBridgeTest: check failed: " + what);
        }
    }

    private static void checkEquals(Object expected, Object actual, String what) {
        check(Objects.equals(expected, actual), what + ": expected [" + expected + "], got [" + actual + "]");
    }

    private static boolean contains(String text, String part) {
        return (null != text) && text.contains(part);
    }

    /** All rows of a query, each a list of its values. */
    private static List<List<String>> rows(long connection, String sql) {
        List<List<String>> rows = new ArrayList<>();
        long result = NativeSEConnection.query(connection, sql);
        check(0 != result, "query " + sql + ": " + NativeSEConnection.getLastErrorString());
        if (0 == result) {
            return rows;
        }
        String[] row;
        while ((null != (row = NativeSEQueryResult.fetchRow(result))) && (rows.size() < 100)) {
            rows.add(Arrays.asList(row));
        }
        NativeSEQueryResult.close(result);
        NativeSEQueryResult.release(result);
        return rows;
    }

    private static void loading(String noTableLibrary) {
        checkEquals(null, NativeSEConnection.getLastErrorString(), "last error before any failure");
        String missing = "/nonexistent/docodbc/libmissing.so";
        checkEquals(0L, NativeSEConnection.initializeLibrary(missing), "a missing driver");
        check(contains(NativeSEConnection.getLastErrorString(), missing),
              "the loader's text names the path: " + NativeSEConnection.getLastErrorString());
        checkEquals(0L, NativeSEConnection.initializeLibrary(noTableLibrary), "a library without the table");
        checkEquals("Unable to open LCPopulateAPI function.", NativeSEConnection.getLastErrorString(),
                    "a library without the table");
        NativeSEConnection.clearLastErrorString();
        checkEquals(null, NativeSEConnection.getLastErrorString(), "last error after clearing");
        // Natives that need the table before one is loaded fail cleanly.
        checkEquals(0L, NativeSEConnection.nativeSEConnection(), "a connection without a driver");
        check(null != NativeSEConnection.getLastErrorString(), "the failure without a driver is told");
        NativeSEConnection.clearLastErrorString();
    }

    private static void session(String server, String database) {
        long connection = NativeSEConnection.nativeSEConnection();
        check(0 != connection, "nativeSEConnection: " + NativeSEConnection.getLastErrorString());
        check(!NativeSEConnection.isCurrentlyConnected(connection), "a fresh connection is not connected");

        // Nothing reaches the server before a connect; the failure's text stays after a success.
        checkEquals(0L, NativeSEConnection.query(connection, "SELECT 1"), "a query before connecting");
        String before = NativeSEConnection.getLastErrorString();
        check(null != before, "a query before connecting sets the last error");
        checkEquals(100, NativeSEConnection.getDefaultSampleCount(connection), "default sample count");
        checkEquals(before, NativeSEConnection.getLastErrorString(), "a success keeps the last error");
        NativeSEConnection.clearLastErrorString();

        NativeSEConnection.connect(connection, "DRIVER={DocODBC};" + server + ";Database=" + database);
        checkEquals(null, NativeSEConnection.getLastErrorString(), "connect");
        check(NativeSEConnection.isCurrentlyConnected(connection), "connected");

        // The tables of the scratch database, read through their nodes.
        long[] nodes = NativeSEConnection.getTableInfo(connection);
        check(null != nodes, "getTableInfo: " + NativeSEConnection.getLastErrorString());
        List<String> tables = new ArrayList<>();
        for (long node : (null == nodes) ? new long[0] : nodes) {
            if (database.equals(NativeObjectConverter.getCatalogName(node))) {
                tables.add(NativeObjectConverter.getTableName(node));
                checkEquals(null, NativeObjectConverter.getSchemaName(node), "schema of a collection");
            }
        }
        tables.sort(null);
        checkEquals(Arrays.asList("orders", "people", "texts"), tables, "the database's tables");

        // Sampling three collections and one that is not there; a null schema stays null.
        long sample = NativeSEConnection.sample(connection, new String[] {database, database, database, database},
                                                new String[] {null, null, null, null},
                                                new String[] {"people", "orders", "texts", "missing"}, 0, 1, 100);
        check(0 != sample, "sample: " + NativeSEConnection.getLastErrorString());
        if (0 != sample) {
            check(contains(NativeObjectConverter.getSchemaMap(sample), "Table-people\""), "sampled map has people");
            String[] errors = NativeObjectConverter.getTableErrors(sample);
            check((null != errors) && (2 == errors.length), "one failed table as a pair");
            if ((null != errors) && (2 == errors.length)) {
                checkEquals("missing", errors[0], "failed table");
                check(contains(errors[1], "does not exist"), "failed table's message: " + errors[1]);
            }
            check(contains(NativeObjectConverter.getErrorMessage(sample), "Some tables failed"),
                  "overall message: " + NativeObjectConverter.getErrorMessage(sample));
            NativeObjectConverter.releaseSampleResult(sample);
        }
        String map = NativeSEConnection.getActiveSchemaMap(connection);
        check(contains(map, "Table-orders\""), "the sampled map is the active one");
        check(contains(NativeSEConnection.upgradeSM(connection, map), "DataSourceSchemaMapVersion"), "upgradeSM");
        checkEquals(null, NativeSEConnection.getLastErrorString(), "no failure so far");

        // Rows: a NULL value is a null element; a query of no rows gives null at once.
        List<List<String>> people = rows(connection, "SELECT name, age FROM people WHERE age > 30 ORDER BY age");
        checkEquals(Arrays.asList(Arrays.asList("Ada", "36"), Arrays.asList(null, "41")), people, "people over 30");
        checkEquals(0, rows(connection, "SELECT name FROM people WHERE age > 99").size(), "no rows");
        checkEquals(null, NativeSEConnection.getLastErrorString(), "the end of rows is no failure");

        // Two-, three- and four-byte UTF-8 both ways: in the SQL text and in the value.
        String text = "Zo\u00eb \u20ac \ud83d\ude00";
        checkEquals(Arrays.asList(Arrays.asList(text)), rows(connection, "SELECT t FROM texts WHERE t = '" + text + "'"),
                    "non-ASCII text");

        checkEquals(0L, NativeSEConnection.query(connection, "SELECT FROM WHERE"), "a broken query");
        check(null != NativeSEConnection.getLastErrorString(), "a broken query sets the last error");
        NativeSEConnection.clearLastErrorString();

        // The driver's words and lists.
        checkEquals("Collection", NativeSEConnection.getTerminologyForTable(connection), "term for a table");
        check(!"".equals(NativeSEConnection.getDriverVersion(connection)) &&
                  (null != NativeSEConnection.getDriverVersion(connection)), "driver version");
        checkEquals(Arrays.asList("Forward", "0", "Backward", "1", "Random", "2"),
                    Arrays.asList(NativeSEConnection.getSupportedSamplingMethods(connection)), "sampling methods");
        String[] additional = NativeSEConnection.getAdditionalDriverProperties(connection);
        check((null != additional) && (0 == additional.length), "no additional properties");

        NativeSEConnection.disconnect(connection);
        check(!NativeSEConnection.isCurrentlyConnected(connection), "disconnected");
        checkEquals(null, NativeSEConnection.getTableInfo(connection), "tables after disconnecting");
        check(null != NativeSEConnection.getLastErrorString(), "tables after disconnecting set the last error");
        NativeSEConnection.release(connection);
    }

    public static void main(String[] args) {
        System.load(args[0]);
        loading(args[2]);
        long api = NativeSEConnection.initializeLibrary(args[1]);
        check(0 != api, "initializeLibrary: " + NativeSEConnection.getLastErrorString());
        if (0 != api) {
            session(args[3], args[4]);
            NativeSEConnection.uninitializeLibrary(api);
        }
        System.err.println("JvmBridgeTest: " + failures + " failed check(s)");
        System.exit((0 == failures) ? 0 : 1);
    }
}
