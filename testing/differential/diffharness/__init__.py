"""The differential query harness: every corpus query runs through the driver
and through SQLite over the same documents, flattened as the driver flattens
them, and the two answers must agree."""
