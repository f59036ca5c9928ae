-- Shapes the random query generator found crashing the host or giving wrong
-- rows, mostly over the small fixture collections t1 (b, c), t2 (a, e, f)
-- and t3 (g) (diffharness/fixtures.py).

-- ---------------------------------------------------------------- correlated scalar sub-query read by several nodes
-- An IN list of two values compares the sub-query's value twice, a simple
-- CASE compares its operand once per WHEN: each opens the sub-query, under
-- operators that take memory of their own.

-- @name: rf_correlated_subquery_in_list_ordered
SELECT x.b FROM t1 x WHERE (SELECT y.e FROM t2 y WHERE y.a = x.b - 1) IN (10, 11) ORDER BY 1;

-- @name: rf_correlated_join_subquery_in_list_ordered
SELECT x.b FROM t1 x WHERE (SELECT MIN(y.f) FROM t2 y JOIN t2 w ON w.a = y.a WHERE y.a = x.b - 1) IN ('ab', 'b') ORDER BY 1;

-- @name: rf_correlated_subquery_case_operand_ordered
SELECT CASE (SELECT COUNT(*) FROM t3 y WHERE y.g = x.b) WHEN 1 THEN 'one' WHEN 0 THEN 'none' END FROM t1 x ORDER BY 1;

-- @name: rf_correlated_sorted_subquery_case_operand_ordered
SELECT CASE (SELECT y.g FROM t3 y WHERE y.g < x.b ORDER BY y.g DESC LIMIT 1) WHEN 1 THEN 'one' WHEN 2 THEN 'two' END FROM t1 x ORDER BY 1;

-- @name: rf_correlated_subquery_case_operand_distinct
SELECT DISTINCT CASE (SELECT COUNT(*) FROM t3 y WHERE y.g < x.b) WHEN 2 THEN 'two' WHEN 3 THEN 'three' END FROM t1 x;

-- @name: rf_correlated_subquery_in_list_grouped
SELECT x.c, COUNT(*) FROM t1 x WHERE (SELECT COUNT(*) FROM t3 y WHERE y.g < x.b) IN (2, 3) GROUP BY x.c;

-- @name: rf_correlated_subquery_in_list_union
SELECT x.b FROM t1 x WHERE (SELECT y.e FROM t2 y WHERE y.a = x.b - 1) IN (10, 11) UNION SELECT g FROM t3;

-- @name: rf_correlated_subquery_in_list_joined
SELECT x.b, z.g FROM t1 x JOIN t3 z ON z.g < x.b WHERE (SELECT COUNT(*) FROM t3 y WHERE y.g < x.b) IN (2, 9);

-- @name: rf_correlated_subquery_case_in_join_condition
SELECT z.g, x.b FROM t3 z LEFT JOIN t1 x ON CASE (SELECT COUNT(*) FROM t3 y WHERE y.g < x.b) WHEN z.g THEN 1 ELSE 0 END = 1 ORDER BY 1, 2;

-- @name: rf_correlated_subquery_in_list_over_collections
SELECT c.cust_no FROM customers c WHERE c.cust_no <= 40 AND (SELECT COUNT(*) FROM orders o WHERE o.cust_no = c.cust_no) IN (1, 2) ORDER BY 1;

-- ---------------------------------------------------------------- NOT IN with NULL in a derived table under a filter
-- Never true, and taken whole by the data store; the filter above it moves
-- down to the same collection and must add to it, not replace it.

-- @name: rf_not_in_null_under_outer_filter
SELECT * FROM (SELECT g AS k FROM t3 WHERE g NOT IN (1, NULL)) d WHERE d.k >= 0;

-- @name: rf_not_in_null_under_two_outer_filters
SELECT e.k FROM (SELECT d.k FROM (SELECT g AS k FROM t3 WHERE g NOT IN (1, NULL)) d WHERE d.k >= 0) e WHERE e.k < 2;

-- @name: rf_not_in_null_over_collection_under_outer_filter
SELECT d.k FROM (SELECT cust_no AS k FROM customers WHERE cust_no NOT IN (1, NULL)) d WHERE d.k >= 0;

-- @name: rf_not_in_values_under_outer_filter
SELECT d.k FROM (SELECT g AS k FROM t3 WHERE g NOT IN (1, 5)) d WHERE d.k >= 0;

-- @name: rf_in_null_under_outer_filter
SELECT d.k FROM (SELECT g AS k FROM t3 WHERE g IN (1, NULL)) d WHERE d.k >= 0;

-- @name: rf_not_in_null_grouped_under_outer_filter
SELECT d.g, d.n FROM (SELECT g, COUNT(*) AS n FROM t3 WHERE g NOT IN (1, NULL) GROUP BY g) d WHERE d.n > 0;

-- @name: rf_not_in_null_counted_under_outer_filter
SELECT d.n FROM (SELECT COUNT(*) AS n FROM t3 WHERE g NOT IN (1, NULL)) d WHERE d.n >= 0;

-- ---------------------------------------------------------------- UNION ALL below the top, a RIGHT or FULL JOIN after a filtered operand
-- The engine gives the standard's rows. SQLite (3.40) flattens such a
-- UNION ALL into the query above it and drops the WHERE of the operands
-- before the outer join, and the outer filter moved into them; an OFFSET
-- keeps its flattener away. The filtered operands read a column their
-- select list does not.

-- @name: rf_union_all_filtered_operand_before_full_join_in_with
-- @departure: SQLite flattens a UNION ALL with a later outer join and drops the earlier operands' WHERE
-- @sqlite: WITH w AS (SELECT 'q' AS c0 FROM t1 WHERE t1.c >= t1.c UNION ALL SELECT 'c' AS c0 FROM t3 FULL JOIN t2 \
--   ON 1 = 1 LIMIT -1 OFFSET 0) SELECT c0 FROM w
WITH w AS (SELECT 'q' AS c0 FROM t1 WHERE t1.c >= t1.c UNION ALL SELECT 'c' AS c0 FROM t3 FULL JOIN t2 ON 1 = 1) SELECT c0 FROM w;

-- @name: rf_union_all_filtered_operand_before_full_join_derived
-- @departure: SQLite flattens a UNION ALL with a later outer join and drops the earlier operands' WHERE
-- @sqlite: SELECT 8 AS c0, d.c0 AS c1 FROM (SELECT 'q' AS c0 FROM t1 WHERE t1.c >= t1.c UNION ALL SELECT 'c' AS c0 \
--   FROM t3 FULL JOIN t2 ON 1 = 1 LIMIT -1 OFFSET 0) d
SELECT 8 AS c0, d.c0 AS c1 FROM (SELECT 'q' AS c0 FROM t1 WHERE t1.c >= t1.c UNION ALL SELECT 'c' AS c0 FROM t3 FULL JOIN t2 ON 1 = 1) d;

-- @name: rf_union_all_filtered_operand_before_right_join_under_outer_filter
-- @departure: SQLite flattens a UNION ALL with a later outer join and drops the earlier operands' WHERE and the outer one
-- @sqlite: SELECT d.k FROM (SELECT t1.b AS k FROM t1 WHERE t1.c >= t1.c UNION ALL SELECT t3.g AS k FROM t2 RIGHT JOIN \
--   t3 ON t3.g = t2.a LIMIT -1 OFFSET 0) d WHERE d.k < 3
SELECT d.k FROM (SELECT t1.b AS k FROM t1 WHERE t1.c >= t1.c UNION ALL SELECT t3.g AS k FROM t2 RIGHT JOIN t3 ON t3.g = t2.a) d WHERE d.k < 3;

-- @name: rf_union_all_three_operands_full_join_between_filtered
-- @departure: SQLite flattens a UNION ALL with a later outer join and drops the earlier operands' WHERE
-- @sqlite: SELECT d.c0 FROM (SELECT x.b AS c0 FROM t1 x LEFT JOIN t2 y ON y.a = x.b WHERE x.c IS NOT NULL UNION ALL \
--   SELECT z.g AS c0 FROM t3 z FULL JOIN t2 y ON y.a = z.g UNION ALL SELECT t3.g AS c0 FROM t3 WHERE t3.g > 1 \
--   LIMIT -1 OFFSET 0) d
SELECT d.c0 FROM (SELECT x.b AS c0 FROM t1 x LEFT JOIN t2 y ON y.a = x.b WHERE x.c IS NOT NULL UNION ALL SELECT z.g AS c0 FROM t3 z FULL JOIN t2 y ON y.a = z.g UNION ALL SELECT t3.g AS c0 FROM t3 WHERE t3.g > 1) d;

-- ---------------------------------------------------------------- a marker's bound type retyping a set operation
-- 9 + ? is typed at prepare and again once the marker is bound (an integer
-- bound makes it NUMERIC, a double DOUBLE): the UNION over it, the aggregate
-- above and every copy of a WITH definition read twice take the new type.

-- @name: rf_marker_sum_union_count_min
-- @params: [3]
SELECT MIN(y.c) FROM (SELECT 9 + ? AS c FROM t3 UNION SELECT COUNT(*) FROM t1) y;

-- @name: rf_with_marker_sum_union_count_read_twice_min
-- @params: [3]
WITH w1 AS (SELECT (9 + ?) AS c0 FROM t3 UNION SELECT COUNT(*) AS c0 FROM t1) SELECT MIN(t11.c0) AS c0
FROM (SELECT 9 AS c0, t8.g AS c1, t10.c0 AS c2 FROM t3 AS t8 LEFT JOIN w1 AS t10 ON 1 = 1) AS d7 JOIN w1 AS t11 ON 1 = 1;

-- @name: rf_with_marker_sum_union_count_self_join_min_max
-- @params: [3]
WITH w AS (SELECT 9 + ? AS c FROM t3 UNION SELECT COUNT(*) FROM t2) SELECT MIN(x.c), MAX(y.c) FROM w x JOIN w y ON 1 = 1;

-- @name: rf_marker_double_union_all_max
-- @params: [0.5]
SELECT MAX(y.c), COUNT(y.c) FROM (SELECT 9 + ? AS c FROM t3 UNION ALL SELECT b FROM t1) y;

-- @name: rf_marker_difference_union_sum_avg
-- @params: [3]
SELECT SUM(y.c), AVG(y.c) FROM (SELECT 9 - ? AS c FROM t3 UNION SELECT COUNT(*) FROM t2) y;

-- @name: rf_marker_sum_except_min
-- @params: [0]
SELECT MIN(c) FROM (SELECT 1 + ? AS c FROM t3 EXCEPT SELECT b FROM t1) y;

-- @name: rf_marker_sum_intersect_max
-- @params: [1]
SELECT MAX(c) FROM (SELECT ? + 1 AS c FROM t3 INTERSECT SELECT b FROM t1) y;

-- @name: rf_marker_sum_union_all_grouped
-- @params: [3]
SELECT y.c, COUNT(*) FROM (SELECT 9 + ? AS c FROM t3 UNION ALL SELECT g FROM t3) y GROUP BY y.c;

-- The marker expression under another: a negation, CASE, COALESCE or a
-- scalar sub-query over it is retyped with it.

-- @name: rf_negated_marker_sum_union_min
-- @params: [3]
SELECT MIN(y.c) FROM (SELECT -(9 + ?) AS c FROM t3 UNION SELECT b FROM t1) y;

-- @name: rf_case_of_marker_sum_union_count_min
-- @params: [3]
SELECT MIN(y.c) FROM (SELECT CASE WHEN g > 0 THEN 9 + ? ELSE g END AS c FROM t3 UNION SELECT COUNT(*) FROM t1) y;

-- @name: rf_coalesce_of_marker_sum_union_count_max
-- @params: [3]
SELECT MAX(y.c) FROM (SELECT COALESCE(9 + ?, g) AS c FROM t3 UNION SELECT COUNT(*) FROM t1) y;

-- @name: rf_scalar_subquery_of_marker_sum_union_count_min
-- @params: [3]
SELECT MIN(y.c) FROM (SELECT (SELECT 9 + ? FROM t2 WHERE a = 1) AS c FROM t3 UNION SELECT COUNT(*) FROM t1) y;

-- @name: rf_marker_sum_union_count_grouped_max
-- @params: [3]
SELECT MAX(y.c) FROM (SELECT 9 + ? AS c FROM t3 UNION SELECT COUNT(*) FROM t1) y GROUP BY y.c;

-- @name: rf_marker_sum_union_all_count_distinct_min_sum
-- @params: [3]
SELECT MIN(DISTINCT y.c), SUM(DISTINCT y.c) FROM (SELECT 9 + ? AS c FROM t3 UNION ALL SELECT COUNT(*) FROM t1) y;

-- ---------------------------------------------------------------- a sub-query reading a WITH reference under an outer join
-- The reference is on the null-supplying side of the body's outer join; a
-- nested loop join builds it before the sub-query, whose DISTINCT, UNION or
-- sort marks the reference's column by its place in the reference, not in
-- the join. Named join_* so that every join algorithm's run takes them.

-- @name: join_rf_with_outer_reference_under_distinct
WITH w AS (SELECT b FROM t1) SELECT v.g, x.b FROM t3 AS v LEFT JOIN w AS x ON 1 = 1
WHERE v.g + 1 IN (SELECT DISTINCT x.b FROM t2 AS s);

-- @name: join_rf_with_outer_reference_under_union
WITH w AS (SELECT b FROM t1) SELECT v.g, x.b FROM t3 AS v FULL JOIN w AS x ON 1 = 1
WHERE v.g + 1 IN (SELECT x.b FROM t2 AS s UNION SELECT 9 FROM t2);

-- @name: join_rf_with_outer_reference_under_sort
WITH w AS (SELECT b FROM t1) SELECT v.g, x.b FROM t3 AS v LEFT JOIN w AS x ON 1 = 1
WHERE v.g + 1 = (SELECT s.a + x.b - s.a FROM t2 AS s ORDER BY s.a LIMIT 1);

-- Read twice, the sub-query reading the second reference (also under the
-- join runs' memory limit, which it once ran out of).
-- @name: join_rf_with_read_twice_outer_reference_under_distinct
WITH w1 AS (SELECT t2.a AS c0, 1.5 AS c1, 0.00 AS c2 FROM t2) SELECT t7.g AS c0 FROM w1 AS t6 LEFT JOIN t3 AS t7 ON 1 = 1
FULL JOIN w1 AS t8 ON 1 = 1 WHERE (t7.g IN (SELECT DISTINCT (CASE WHEN (t8.c2 <> t10.g) THEN 2 END) AS c0
FROM t1 AS t9 LEFT JOIN t3 AS t10 ON 1 = 1));
