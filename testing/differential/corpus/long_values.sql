-- Long text built by the string functions and the concatenation: REPEAT of
-- a few thousand, chains of || and CONCAT that double it, REPLACE and
-- INSERT over it, a value past a megabyte, compared, cut and measured.
--
-- SQLite has no REPEAT: the hexadecimal digits of a zero blob of n bytes,
-- each "00" replaced by the text, repeat it n times.

-- @name: long_repeat_thousands
-- @departure: SQLite has no REPEAT and no ODBC escape; a zero blob's digits replaced by the text repeat it
-- @sqlite: SELECT _id, length(replace(hex(zeroblob(1500)), '00', status)) AS n, \
--   substr(replace(hex(zeroblob(1500)), '00', status), 1, 12) AS l, \
--   substr(replace(hex(zeroblob(1500)), '00', status), -7) AS r FROM orders
SELECT _id, {fn LENGTH({fn REPEAT(status, 1500)})} AS n, {fn LEFT({fn REPEAT(status, 1500)}, 12)} AS l,
       {fn RIGHT({fn REPEAT(status, 1500)}, 7)} AS r FROM orders;

-- @name: long_repeat_compared
-- @departure: SQLite has no REPEAT and no ODBC escape; a zero blob's digits replaced by the text repeat it
-- @sqlite: SELECT status, COUNT(*) AS c FROM orders WHERE status > replace(hex(zeroblob(3000)), '00', 'p') \
--   GROUP BY status
SELECT status, COUNT(*) AS c FROM orders WHERE status > {fn REPEAT('p', 3000)} GROUP BY status;

-- @name: long_concat_doubling
-- @departure: SQLite has no REPEAT and no ODBC escape; a zero blob's digits replaced by the text repeat it
-- @sqlite: SELECT _id, length(t || t || t || t) AS n, length((t || t) || (t || t) || (t || t)) AS c, \
--   substr(t || '#' || t, -5) AS r \
--   FROM (SELECT _id, replace(hex(zeroblob(1000)), '00', status) AS t FROM orders) d
SELECT _id, {fn LENGTH(t || t || t || t)} AS n,
       {fn LENGTH({fn CONCAT({fn CONCAT(t, t)}, {fn CONCAT({fn CONCAT(t, t)}, {fn CONCAT(t, t)})})})} AS c,
       {fn RIGHT(t || '#' || t, 5)} AS r
FROM (SELECT _id, {fn REPEAT(status, 1000)} AS t FROM orders) d;

-- @name: long_replace_insert
-- @departure: SQLite has no REPEAT, no INSERT and no ODBC escape; a zero blob's digits replaced by the text \
--   repeat it, substrings around the inserted text insert it
-- @sqlite: SELECT _id, length(replace(replace(hex(zeroblob(2000)), '00', status), 'e', 'eee')) AS n, \
--   substr(substr(replace(hex(zeroblob(1000)), '00', status), 1, 2) || 'XYZ' || \
--   substr(replace(hex(zeroblob(1000)), '00', status), 5), 1, 10) AS i, \
--   length(substr(replace(hex(zeroblob(1000)), '00', status), 1, 2) || 'XYZ' || \
--   substr(replace(hex(zeroblob(1000)), '00', status), 5)) AS m FROM orders
SELECT _id, {fn LENGTH({fn REPLACE({fn REPEAT(status, 2000)}, 'e', 'eee')})} AS n,
       {fn LEFT({fn INSERT({fn REPEAT(status, 1000)}, 3, 2, 'XYZ')}, 10)} AS i,
       {fn LENGTH({fn INSERT({fn REPEAT(status, 1000)}, 3, 2, 'XYZ')})} AS m FROM orders;

-- @name: long_repeat_past_a_megabyte
-- @departure: SQLite has no REPEAT and no ODBC escape; a zero blob's digits replaced by the text repeat it
-- @sqlite: SELECT _id, length(replace(hex(zeroblob(300000)), '00', status)) AS n, \
--   substr(replace(hex(zeroblob(300000)), '00', status), 1000001, 9) AS s FROM orders WHERE _id < 20
SELECT _id, {fn LENGTH({fn REPEAT(status, 300000)})} AS n, {fn SUBSTRING({fn REPEAT(status, 300000)}, 1000001, 9)} AS s
FROM orders WHERE _id < 20;

-- @name: long_space_cut
-- @departure: SQLite has no SPACE and no ODBC escape; SPACE gives at most 255 blanks, which a zero blob's digits \
--   replaced by a blank give
-- @sqlite: SELECT _id, length(replace(hex(zeroblob(255)), '00', ' ') || status) AS n FROM orders
SELECT _id, {fn LENGTH({fn CONCAT({fn SPACE(300)}, status)})} AS n FROM orders;
