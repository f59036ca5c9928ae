-- Casts to a character or binary type of a given length, whose values an
-- application may read in pieces: the bytes of a number, a text cut to its
-- length, straight from a table and through a derived table joined to
-- another (the entries named join_ run under every join algorithm).

-- @name: sized_cast_integer_to_varbinary
-- @departure: SQLite's CAST to a binary type keeps the number's text; the driver gives its four bytes, lowest first
-- @sqlite: SELECT X'53000000' AS b FROM tab0 WHERE col0 = 83
SELECT CAST(col0 AS VARBINARY(300)) AS b FROM tab0 WHERE col0 = 83;

-- @name: join_sized_cast_integer_to_binary_in_a_derived_table
-- @departure: SQLite's CAST to a binary type keeps the number's text; the driver gives its four bytes, lowest first
-- @sqlite: SELECT X'1A000000' AS b, g FROM t3
SELECT d.b, t.g FROM (SELECT CAST(col0 AS BINARY(4)) AS b FROM tab0 WHERE col0 = 26) d CROSS JOIN t3 t;

-- @name: join_sized_cast_text_cut_in_a_derived_table
-- @departure: SQLite's CAST keeps the whole text whatever the length
-- @sqlite: SELECT substr('abcdefgh', 1, 6) AS v, substr(f, 1, 1) AS w, t.g FROM t2 CROSS JOIN t3 t
SELECT d.v, d.w, t.g FROM (SELECT CAST('abcdefgh' AS VARCHAR(6)) AS v, CAST(f AS VARCHAR(1)) AS w FROM t2) d
CROSS JOIN t3 t;
