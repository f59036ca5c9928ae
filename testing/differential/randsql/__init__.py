"""The random query generator: seeded SELECTs over a small generated schema,
run through the driver and through SQLite and compared (randsql.py --help)."""
