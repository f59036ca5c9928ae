import de.bwaldvogel.mongo.MongoServer;
import de.bwaldvogel.mongo.backend.memory.MemoryBackend;

import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.GeneralSecurityException;
import java.security.KeyFactory;
import java.security.PrivateKey;
import java.security.cert.CertificateFactory;
import java.security.cert.X509Certificate;
import java.security.spec.PKCS8EncodedKeySpec;
import java.util.ArrayList;
import java.util.Base64;
import java.util.List;
import java.util.concurrent.CountDownLatch;

/**
 * In-memory MongoDB-compatible server for tests.
 *
 * <pre>
 * TestServer --port N [--host 127.0.0.1] [--tls-cert chain.pem --tls-key key.pem]
 * </pre>
 *
 * Prints "ready host:port" on stdout once it accepts connections, and shuts down
 * on SIGTERM/SIGINT (through the JVM shutdown hook).
 */
public final class TestServer {

    public static void main(String[] args) throws Exception {
        String host = "127.0.0.1";
        int port = -1;
        Path certFile = null;
        Path keyFile = null;

        for (int i = 0; i < args.length; i++) {
            String arg = args[i];
            if (i + 1 >= args.length) {
                usage("missing value for " + arg);
            }
            String value = args[++i];
            switch (arg) {
                case "--host": host = value; break;
                case "--port": port = Integer.parseInt(value); break;
                case "--tls-cert": certFile = Path.of(value); break;
                case "--tls-key": keyFile = Path.of(value); break;
                default: usage("unknown option " + arg);
            }
        }
        // Port 0 would work, but the harness picks the port so that it can
        // build the URI before the server is up.
        if (port <= 0 || port > 65535) {
            usage("--port is required");
        }
        if ((certFile == null) != (keyFile == null)) {
            usage("--tls-cert and --tls-key go together");
        }

        MongoServer server = new MongoServer(new MemoryBackend());
        if (certFile != null) {
            List<X509Certificate> chain = readCertificates(certFile);
            server.enableSsl(readPrivateKey(keyFile), null, chain.toArray(new X509Certificate[0]));
        }

        CountDownLatch stopped = new CountDownLatch(1);
        Runtime.getRuntime().addShutdownHook(new Thread(() -> {
            server.shutdown();
            System.out.println("stopped");
            System.out.flush();
            stopped.countDown();
        }, "shutdown"));

        server.bind(host, port);
        System.out.println("ready " + host + ":" + server.getLocalAddress().getPort()
                + (certFile != null ? " tls" : ""));
        System.out.flush();

        // Netty's event loop threads are non-daemon, but do not rely on that.
        stopped.await();
    }

    private static void usage(String message) {
        System.err.println("TestServer: " + message);
        System.err.println("usage: TestServer --port N [--host ADDR] [--tls-cert CHAIN.pem --tls-key KEY.pem]");
        System.exit(2);
    }

    private static List<X509Certificate> readCertificates(Path file) throws Exception {
        CertificateFactory factory = CertificateFactory.getInstance("X.509");
        List<X509Certificate> certs = new ArrayList<>();
        try (InputStream in = Files.newInputStream(file)) {
            factory.generateCertificates(in).forEach(c -> certs.add((X509Certificate) c));
        }
        if (certs.isEmpty()) {
            throw new IllegalArgumentException("no certificate in " + file);
        }
        return certs;
    }

    // Expects an unencrypted PKCS#8 key ("BEGIN PRIVATE KEY"), which is what
    // openssl 3 writes by default; the algorithm is not recorded outside the
    // DER structure, so try the usual ones.
    private static PrivateKey readPrivateKey(Path file) throws Exception {
        String pem = Files.readString(file, StandardCharsets.US_ASCII);
        String begin = "-----BEGIN PRIVATE KEY-----";
        String end = "-----END PRIVATE KEY-----";
        int from = pem.indexOf(begin);
        int to = pem.indexOf(end);
        if (from < 0 || to < from) {
            throw new IllegalArgumentException(file + ": expected an unencrypted PKCS#8 PEM key");
        }
        byte[] der = Base64.getMimeDecoder().decode(pem.substring(from + begin.length(), to));
        PKCS8EncodedKeySpec spec = new PKCS8EncodedKeySpec(der);
        GeneralSecurityException last = null;
        for (String algorithm : new String[] {"EC", "RSA", "Ed25519"}) {
            try {
                return KeyFactory.getInstance(algorithm).generatePrivate(spec);
            } catch (GeneralSecurityException e) {
                last = e;
            }
        }
        throw new IllegalArgumentException(file + ": unsupported key", last);
    }
}
