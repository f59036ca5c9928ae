-- Groupings the data store sends to MongoDB with the default keys, where
-- fields may hold other types than their columns': the "$group" stage's own
-- output shows what its keys and operands hold (a key's value, an operand's
-- "$min", "$max" and "$sum"), so one pipeline reads the collection and no
-- query asks the documents first. Over gmix's mv, mn and mw, which hold
-- booleans among numbers (read as 1 and 0), the output shows them and the
-- engine aggregates, also under a HAVING that the server's averages of the
-- same groups would fail.
-- run.py --server ferretdb runs the file on FerretDB, which groups by keys
-- with "$sum" alone.

-- @name: pdgt_sum_per_text_key
-- @sent: [{"$group":{"_id":"$kind","a":{"$sum":1},"b":{"$sum":"$v"},"c":{"$max":"$v"}}}]
-- @sent: !{"$limit":1}
-- @sent-ferretdb: The server does not run
SELECT kind, COUNT(*), SUM(v) FROM gmix GROUP BY kind;

-- @name: pdgt_every_aggregate_per_number_key
-- @sent: {"$group":{"_id":"$n","a":{"$sum":1},"b":{"$sum":"$w"},"c":{"$max":"$w"},"d":{"$avg":"$w"},"e":{"$min":"$w"}
-- @sent: !{"$limit":1}
-- @sent-ferretdb: The server does not run
SELECT n, COUNT(*), SUM(w), AVG(w), MIN(w), MAX(w), COUNT(w) FROM gmix GROUP BY n;

-- @name: pdgt_number_key_alone
-- @sent: [{"$group":{"_id":"$n","a":{"$sum":1}}}]
-- @sent: !{"$limit":1}
SELECT n, COUNT(*) FROM gmix GROUP BY n;

-- @name: pdgt_timestamp_and_bit_keys
-- @sent: {"$group":{"_id":{"a":{"$ifNull":["$d",null]},"b":{"$ifNull":["$b",null]}},"a":{"$sum":1},"b":{"$min":"$v"},"c":{"$max":"$v"},"d":{"$sum":"$v"}}}
-- @sent: !{"$limit":1}
-- @sent-ferretdb: The server does not run
SELECT d, b, COUNT(*), MIN(v), MAX(v) FROM gmix GROUP BY d, b;

-- @name: pdgt_timestamp_extremes_and_count
-- @sent: {"$group":{"_id":"$kind","a":{"$min":"$d"},"b":{"$max":"$d"},"c":{"$sum":{"$cond":
-- @sent: !{"$limit":1}
-- @sent-ferretdb: The server does not run
SELECT kind, MIN(d), MAX(d), COUNT(d), COUNT(v) FROM gmix GROUP BY kind;

-- @name: pdgt_having_over_checked_groups
-- @sent: {"$match":{"$or":[
-- @sent: !{"$limit":1}
-- @sent-ferretdb: The server does not run
SELECT n, MAX(v) FROM gmix GROUP BY n HAVING MAX(v) > 1;

-- @name: pdgt_grouping_over_checked_groups
-- @sent: [{"$group":{"_id":"$kind","a":{"$sum":"$v"},"b":{"$max":"$v"}}}]
-- @sent-ferretdb: The server does not run
SELECT s, COUNT(*) FROM (SELECT kind, SUM(v) AS s FROM gmix GROUP BY kind) AS t GROUP BY s;

-- @name: pdgt_sums_of_booleans_among_numbers
-- @sent: {"$group":{"_id":"$kind","a":{"$sum":1},"b":{"$sum":"$mv"},"c":{"$max":"$mv"}
-- @sent: holds values of other types than its column's: the engine aggregates
-- @sent-ferretdb: The server does not run
SELECT kind, COUNT(*), SUM(mv), AVG(mv), MIN(mv), MAX(mv), COUNT(mv), SUM(mw), MAX(mw) FROM gmix GROUP BY kind;

-- @name: pdgt_key_of_booleans_among_numbers
-- @sent: [{"$group":{"_id":"$mn","a":{"$sum":1}}}]
-- @sent: holds values of other types than its column's: the engine aggregates
SELECT mn, COUNT(*) FROM gmix GROUP BY mn;

-- @name: pdgt_key_of_booleans_beside_a_text_key
-- @sent: holds values of other types than its column's: the engine aggregates
SELECT kind, mn, COUNT(*) FROM gmix GROUP BY kind, mn;

-- @name: pdgt_having_the_servers_averages_would_fail
-- @sent: {"$match":{"$or":[
-- @sent: holds values of other types than its column's: the engine aggregates
-- @sent-ferretdb: The server does not run
SELECT n, AVG(mv) FROM gmix GROUP BY n HAVING AVG(mv) > 0.25 AND AVG(mv) < 0.75;

-- @name: pdgt_grouping_over_groups_of_booleans_among_numbers
-- @sent: holds values of other types than its column's: the engine aggregates
-- @sent-ferretdb: The server does not run
SELECT s, COUNT(*) FROM (SELECT kind, SUM(mv) AS s FROM gmix GROUP BY kind) AS t GROUP BY s;

-- @name: pdgt_correlated_sums
SELECT g.kind, g.n, (SELECT SUM(h.v) FROM gmix h WHERE h.n = g.n) FROM gmix g;

-- @name: pdgt_correlated_sums_of_booleans_among_numbers
SELECT g.kind, g.n, (SELECT SUM(h.mv) FROM gmix h WHERE h.n = g.n), (SELECT MAX(h.mn) FROM gmix h WHERE h.kind = g.kind) FROM gmix g;
