"""What a run needs around it: the driver (and the sanitizer runtime a
sanitized driver needs preloaded into Python), a java test server, the data
generator, and a private odbcinst.ini/odbc.ini naming the driver."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path
from urllib.parse import urlsplit

REPO = Path(__file__).resolve().parents[3]
# Debian's interpreter has pymongo and pyodbc; another python3 on PATH may not.
SYSTEM_PYTHON = "/usr/bin/python3"
_REEXEC_MARK = "DOCODBC_DIFF_REEXEC"
_SANITIZERS = {"libasan": "libasan.so", "libtsan": "libtsan.so"}


class SetupError(Exception):
    pass


def _modules_missing():
    try:
        import pymongo  # noqa: F401
        import pyodbc  # noqa: F401
    except ImportError as error:
        return str(error)
    return None


def find_driver(given=None):
    explicit = given or os.environ.get("DOCODBC_DRIVER")
    if explicit:
        if not Path(explicit).is_file():
            raise SetupError("the driver %s does not exist" % explicit)
        return str(Path(explicit).resolve())
    for build in ("build", "build-asan"):
        candidate = REPO / build / "lib" / "libdocodbc_tv64.so"
        if candidate.is_file():
            return str(candidate)
    raise SetupError("no driver: give --driver, set DOCODBC_DRIVER, or build one (./dev build)")


def find_docgen(given, driver):
    candidates = [given, str(Path(driver).parent.parent / "bin" / "docgen")] + \
        [str(REPO / d / "bin" / "docgen") for d in ("build", "build-asan")]
    for candidate in candidates:
        if candidate and Path(candidate).is_file() and os.access(candidate, os.X_OK):
            return candidate
    raise SetupError("no docgen: give --docgen or build it (cmake --build build --target docgen)")


def _sanitizer_of(driver):
    try:
        needed = subprocess.run(["readelf", "-d", driver], capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None
    for stem, runtime in _SANITIZERS.items():
        if re.search(r"\[%s\.so" % stem, needed):
            return runtime
    return None


def _compiler_file(name):
    for compiler in ("g++", "c++", "gcc"):
        try:
            path = subprocess.run([compiler, "-print-file-name=" + name], capture_output=True, text=True,
                                  check=True).stdout.strip()
        except (OSError, subprocess.CalledProcessError):
            continue
        if os.path.isabs(path) and os.path.exists(path):
            return path
    return None


def reexec_if_needed(driver):
    """Starts this program again when it must: under Debian's Python when
    this one lacks pymongo or pyodbc, and with the sanitizer runtime
    preloaded when the driver is sanitized and it is not."""
    env = dict(os.environ)
    python = sys.executable
    reasons = []
    missing = _modules_missing()
    if missing:
        if os.path.realpath(python) == os.path.realpath(SYSTEM_PYTHON) or not os.path.exists(SYSTEM_PYTHON):
            raise SetupError("%s (./dev setup installs python3-pymongo and python3-pyodbc)" % missing)
        python = SYSTEM_PYTHON
        reasons.append("python")
    runtime = _sanitizer_of(driver)
    if runtime and runtime.split(".")[0] not in env.get("LD_PRELOAD", ""):
        preload = [p for p in (_compiler_file(runtime), _compiler_file("libstdc++.so")) if p]
        if not preload:
            raise SetupError("the driver is sanitized, but no compiler names its runtime %s" % runtime)
        env["LD_PRELOAD"] = ":".join(preload + ([env["LD_PRELOAD"]] if env.get("LD_PRELOAD") else []))
        # The host's own leaks are not ours to report.
        env["ASAN_OPTIONS"] = "detect_leaks=0" + (":" + env["ASAN_OPTIONS"] if env.get("ASAN_OPTIONS") else "")
        reasons.append("preload")
    if not reasons:
        return
    if env.get(_REEXEC_MARK):
        raise SetupError("started again for %s and still not ready" % ", ".join(reasons))
    env[_REEXEC_MARK] = "1"
    sys.stdout.flush()
    os.execve(python, [python, os.path.abspath(sys.argv[0])] + sys.argv[1:], env)


def child_environment():
    """The environment of the servers and tools this program starts: no preloaded sanitizer."""
    env = dict(os.environ)
    env.pop("LD_PRELOAD", None)
    env.pop(_REEXEC_MARK, None)
    return env


class JavaServer:
    """The java test server of DOCODBC_TEST_URI_JAVA (or the URI given), or
    one started for this run in a private directory and stopped after it;
    with kind "ferretdb" FerretDB's, of DOCODBC_TEST_URI."""

    URI_VARIABLES = {"java": "DOCODBC_TEST_URI_JAVA", "ferretdb": "DOCODBC_TEST_URI"}

    def __init__(self, uri=None, kind="java"):
        self.kind = kind
        self.uri = uri or os.environ.get(self.URI_VARIABLES[kind])
        self._root = None

    def __enter__(self):
        if not self.uri:
            self._root = tempfile.mkdtemp(prefix="docodbc-diff-servers.")
            env = child_environment()
            env["DOCODBC_SERVERS"] = self._root
            started = subprocess.run([str(REPO / "scripts" / "server.sh"), "start", "--kind", self.kind], env=env,
                                     capture_output=True, text=True)
            found = re.findall(r"mongodb://\S+", started.stdout)
            if started.returncode != 0 or not found:
                self.__exit__(None, None, None)
                raise SetupError("cannot start the %s test server:\n%s" % (self.kind, started.stderr.strip()))
            self.uri = found[-1]
        return self

    def __exit__(self, *exc):
        if self._root:
            env = child_environment()
            env["DOCODBC_SERVERS"] = self._root
            subprocess.run([str(REPO / "scripts" / "server.sh"), "stop"], env=env, capture_output=True)
            shutil.rmtree(self._root, ignore_errors=True)
            self._root = None
        return False

    def host_port(self):
        parts = urlsplit(self.uri)
        if parts.scheme != "mongodb" or parts.query or parts.username or not parts.port:
            raise SetupError("only a plain mongodb://HOST:PORT/ server is supported, not %s" % self.uri)
        return parts.hostname, parts.port


def load_data(docgen, uri, database, scale, seed, plain=False):
    """plain: for a server without decimal128 values and arrays of arrays (FerretDB)."""
    done = subprocess.run([docgen, "--uri", uri, "--db", database, "--scale", str(scale), "--seed", str(seed)] +
                          (["--no-decimal128", "--no-nested-arrays"] if plain else []),
                          env=child_environment(), capture_output=True, text=True)
    if done.returncode != 0:
        raise SetupError("docgen failed:\n" + (done.stderr or done.stdout).strip())


class OdbcFiles:
    """A private odbcinst.ini, odbc.ini with one data source, and an empty
    driver settings file, for unixODBC and the driver to read instead of
    the machine's."""

    DSN = "DocODBCDifferential"

    def __init__(self, driver, host, port, database, sampling_limit, passdown=True, join_algorithm=None,
                 aggregation_algorithm=None, driver_settings=None):
        self._dir = tempfile.mkdtemp(prefix="docodbc-diff-odbc.")
        d = Path(self._dir)
        (d / "odbcinst.ini").write_text("[DocODBC]\nDriver = %s\n" % driver)
        (d / "odbc.ini").write_text("[%s]\nDriver = DocODBC\nServer = %s\nPort = %d\nDatabase = %s\n"
                                    "SamplingLimit = %d\nEnablePassdownOptimization = %d\n"
                                    % (self.DSN, host, port, database, sampling_limit, 1 if passdown else 0))
        settings = "[Driver]\n"
        if join_algorithm:
            settings += "EngineJoinAlgorithm = %s\n" % join_algorithm
        if aggregation_algorithm:
            settings += "EngineAggregationAlgorithm = %s\n" % aggregation_algorithm
        for key, value in sorted((driver_settings or {}).items()):
            settings += "%s = %s\n" % (key, value)
        (d / "tolva.docodbc.ini").write_text(settings)
        os.environ.update(ODBCSYSINI=self._dir, ODBCINSTINI="odbcinst.ini", ODBCINI=str(d / "odbc.ini"),
                          TOLVA_DOC_ODBC_INI=str(d / "tolva.docodbc.ini"))
        os.environ.pop("TOLVAINI", None)

    def connection_string(self):
        return "DSN=%s" % self.DSN

    def remove(self):
        shutil.rmtree(self._dir, ignore_errors=True)
