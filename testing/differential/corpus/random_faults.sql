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
