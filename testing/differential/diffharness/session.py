"""A loaded session: the server, the generated documents in a database of
their own, the driver connected through unixODBC, its catalog, and the
SQLite tables flattened from the same documents."""

import os

from . import checks, fixtures, reference
from .environment import JavaServer, OdbcFiles, SetupError, find_docgen, load_data


def server_kind_is_plain(kind):
    """FerretDB stores no decimal128 values and no arrays of arrays, and its
    $unwind takes no options."""
    return kind == "ferretdb"


def _decoded_documents(database, collections):
    from bson.codec_options import CodecOptions
    from bson.raw_bson import RawBSONDocument

    from .bsonread import decode
    options = CodecOptions(document_class=RawBSONDocument)
    return {name: [decode(raw.raw) for raw in database.get_collection(name, codec_options=options).find()]
            for name in collections}


class Session:
    def __init__(self, driver, docgen=None, uri=None, database=None, scale=200, seed=1, sqlite_path=None,
                 keep=False, passdown=True, join_algorithm=None, aggregation_algorithm=None, memory_limit=None,
                 collections=None, server_kind="java"):
        # collections: name -> documents, loaded instead of the data
        # generator's collections and the fixtures.
        self.driver = driver
        self._docgen = docgen
        self._server = JavaServer(uri, server_kind)
        self.database_name = database or "docodbc_diff_%d" % os.getpid()
        self.scale, self.seed = scale, seed
        self._sqlite_path = sqlite_path or ":memory:"
        self._keep = keep
        self._passdown = passdown
        self._join_algorithm = join_algorithm
        self._aggregation_algorithm = aggregation_algorithm
        self._memory_limit = memory_limit
        self._collections = collections
        self._client = self._odbc = None
        self.connection = self.sqlite = self.database = None
        self.tables, self.documents = [], {}

    def __enter__(self):
        try:
            self._open()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _open(self):
        import pymongo
        import pyodbc

        from .convert import NotMirrored
        from .flatten import FlattenError
        from .schema import SchemaError, read_catalog

        self._server.__enter__()
        host, port = self._server.host_port()
        self._client = pymongo.MongoClient(self._server.uri, serverSelectionTimeoutMS=30000)
        self.database = self._client[self.database_name]
        if self._collections is None:
            load_data(find_docgen(self._docgen, self.driver), self._server.uri, self.database_name, self.scale,
                      self.seed, plain=server_kind_is_plain(self._server.kind))
            fixtures.load(self.database)
        else:
            self._client.drop_database(self.database_name)
            fixtures.load(self.database, self._collections)
        # Every document is sampled: the schema then holds every type a column has.
        self._odbc = OdbcFiles(self.driver, host, port, self.database_name, max(1000, 2 * self.scale),
                               self._passdown, self._join_algorithm, self._aggregation_algorithm,
                               {"MemoryManagerMemoryLimit": self._memory_limit} if self._memory_limit else None)
        try:
            self.connection = pyodbc.connect(self._odbc.connection_string(), autocommit=True)
            self.tables = read_catalog(self.connection, self.database_name,
                                       set(self.database.list_collection_names()))
        except pyodbc.Error as error:
            raise SetupError("cannot read the driver's catalog: %s" % (error.args[-1],))
        try:
            self.documents = _decoded_documents(self.database, {t.collection for t in self.tables})
            self.sqlite = reference.build(self.tables, self.documents, self._sqlite_path)
        except (FlattenError, NotMirrored, SchemaError) as error:
            raise SetupError("cannot flatten the documents: %s" % error)

    def connection_string(self):
        """What another process connects to the same data source with (while the session lives)."""
        return self._odbc.connection_string()

    @property
    def server_kind(self):
        return self._server.kind

    def check(self):
        """(failures, summary) of the load checks."""
        return checks.check(self.sqlite, self.database, self.tables,
                            unwind_options=not server_kind_is_plain(self._server.kind))

    def __exit__(self, *exc):
        if self.connection is not None:
            self.connection.close()
            self.connection = None
        if self.sqlite is not None:
            self.sqlite.close()
            self.sqlite = None
        if self._odbc is not None:
            self._odbc.remove()
            self._odbc = None
        if self._client is not None:
            if not self._keep:
                self._client.drop_database(self.database_name)
            self._client.close()
            self._client = None
        self._server.__exit__(None, None, None)
        return False
