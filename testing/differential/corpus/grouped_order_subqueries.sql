-- Correlated sub-queries in the ORDER BY of a grouped or aggregating query:
-- ORDER BY is evaluated over the aggregation's rows, so a column of the
-- enclosing query read inside such a sub-query is the group's value, and
-- must be one of the groupings; an ungrouped query's ORDER BY reads its
-- current row. Last, the select list's sub-queries of an aggregating query.

-- ---------------------------------------------------------------- grouping columns

-- @name: grouped_order_sub_grouping_column
SELECT c.cust_no FROM customers c WHERE c.cust_no < 5 GROUP BY c.cust_no ORDER BY (SELECT c.cust_no FROM orders o WHERE o._id = 1) DESC;

-- @name: grouped_order_sub_grouping_column_asc_with_count
SELECT c.cust_no, COUNT(*) AS n FROM customers c WHERE c.cust_no BETWEEN 3 AND 9 GROUP BY c.cust_no ORDER BY (SELECT c.cust_no FROM orders o WHERE o._id = 1);

-- @name: grouped_order_sub_grouping_column_limit
SELECT c.cust_no FROM customers c GROUP BY c.cust_no ORDER BY (SELECT c.cust_no FROM orders o WHERE o._id = 1) DESC LIMIT 3;

-- @name: grouped_order_sub_grouping_column_top
-- @departure: SQLite has no TOP
-- @sqlite: SELECT c.cust_no FROM customers c WHERE c.cust_no < 30 GROUP BY c.cust_no ORDER BY (SELECT c.cust_no FROM orders o WHERE o._id = 1) DESC LIMIT 2
SELECT TOP 2 c.cust_no FROM customers c WHERE c.cust_no < 30 GROUP BY c.cust_no ORDER BY (SELECT c.cust_no FROM orders o WHERE o._id = 1) DESC;

-- The grouping column as the sub-query's correlation, its own aggregate.
-- @name: grouped_order_sub_counts_per_city
SELECT c.address_city, COUNT(*) AS n FROM customers c WHERE c.address_city IS NOT NULL GROUP BY c.address_city ORDER BY (SELECT COUNT(*) FROM orders o WHERE o.shipping_address_city = c.address_city) DESC, c.address_city;

-- @name: grouped_order_sub_max_per_customer
SELECT o.cust_no, COUNT(*) AS n FROM orders o WHERE o.cust_no < 12 GROUP BY o.cust_no ORDER BY (SELECT MAX(p.total) FROM orders p WHERE p.cust_no = o.cust_no) DESC, o.cust_no;

-- @name: grouped_order_sub_two_groupings
SELECT o.cust_no, o.status, COUNT(*) AS n FROM orders o WHERE o.cust_no < 8 GROUP BY o.cust_no, o.status ORDER BY (SELECT COUNT(*) FROM orders p WHERE p.cust_no = o.cust_no AND p.status = o.status) DESC, o.cust_no, o.status;

-- A predicate of the ORDER BY reads the group too.
-- @name: grouped_order_sub_exists_in_case
SELECT c.cust_no FROM customers c WHERE c.cust_no < 12 GROUP BY c.cust_no ORDER BY CASE WHEN EXISTS (SELECT 1 FROM orders o WHERE o.cust_no = c.cust_no AND o.status = 'new') THEN 0 ELSE 1 END, c.cust_no DESC;

-- Two levels down, still the group's value.
-- @name: grouped_order_sub_nested
SELECT c.cust_no FROM customers c WHERE c.cust_no < 6 GROUP BY c.cust_no ORDER BY (SELECT (SELECT c.cust_no FROM orders p WHERE p._id = 2) FROM orders o WHERE o._id = 1) DESC;

-- GROUP BY by position groups the same column.
-- @name: grouped_order_sub_grouping_by_position
SELECT c.cust_no FROM customers c WHERE c.cust_no < 5 GROUP BY 1 ORDER BY (SELECT c.cust_no FROM orders o WHERE o._id = 1) DESC;

-- @name: grouped_order_sub_two_keys
SELECT c.cust_no, COUNT(*) AS n FROM customers c WHERE c.cust_no < 9 GROUP BY c.cust_no ORDER BY (SELECT COUNT(*) FROM orders o WHERE o.cust_no = c.cust_no), (SELECT c.cust_no) DESC;

-- A grouped sub-query ordered by its own group, inside a grouped query
-- whose group it reads in its WHERE.
-- @name: grouped_order_sub_in_grouped_sub
SELECT d.address_city FROM customers d WHERE d.address_city IS NOT NULL GROUP BY d.address_city ORDER BY (SELECT c.cust_no FROM customers c WHERE c.address_city = d.address_city GROUP BY c.cust_no ORDER BY (SELECT c.cust_no FROM orders o WHERE o._id = 1) DESC LIMIT 1) DESC, d.address_city;

-- The ORDER BY of a grouped sub-query reads the enclosing row as well.
-- @name: grouped_order_sub_reading_two_levels_out
-- @departure: SQLite does not resolve a column two queries out in an ORDER BY
-- @sqlite: SELECT d.cust_no, (SELECT MAX(address_city) FROM customers) AS top_city FROM customers d WHERE d.cust_no < 4
SELECT d.cust_no, (SELECT c.address_city FROM customers c WHERE c.address_city IS NOT NULL GROUP BY c.address_city ORDER BY (SELECT c.address_city FROM orders o WHERE o._id = d.cust_no) DESC LIMIT 1) AS top_city FROM customers d WHERE d.cust_no < 4;

-- Beside an aggregate key of the query's own.
-- @name: grouped_order_sub_after_aggregate_key
SELECT o.status, COUNT(*) AS n FROM orders o GROUP BY o.status ORDER BY COUNT(*) DESC, (SELECT o.status FROM customers c WHERE c.cust_no = 1);

-- ---------------------------------------------------------------- grouped expressions

-- @name: grouped_order_sub_grouped_expression
SELECT c.cust_no + 1 AS k FROM customers c WHERE c.cust_no < 5 GROUP BY c.cust_no + 1 ORDER BY (SELECT c.cust_no + 1 FROM orders o WHERE o._id = 1) DESC;

-- @name: grouped_order_sub_inside_grouped_expression
SELECT c.cust_no + 1 AS k FROM customers c WHERE c.cust_no < 5 GROUP BY c.cust_no + 1 ORDER BY (SELECT 10 - (c.cust_no + 1) * 2 FROM orders o WHERE o._id = 1);

-- @name: grouped_order_sub_grouped_coalesce
SELECT COALESCE(c.address_city, '-') AS city, COUNT(*) AS n FROM customers c GROUP BY COALESCE(c.address_city, '-') ORDER BY (SELECT COALESCE(c.address_city, '-') FROM orders o WHERE o._id = 1) DESC;

-- The expression's column alone is not a grouping.
-- @name: grouped_order_sub_column_of_grouped_expression
-- @error: 42000
SELECT c.cust_no + 1 AS k FROM customers c WHERE c.cust_no < 5 GROUP BY c.cust_no + 1 ORDER BY (SELECT c.cust_no FROM orders o WHERE o._id = 1);

-- ---------------------------------------------------------------- non-grouped outer columns

-- @name: grouped_order_sub_non_grouped_column
-- @error: 42000
SELECT c.cust_no FROM customers c WHERE c.cust_no < 5 GROUP BY c.cust_no ORDER BY (SELECT c.age FROM orders o WHERE o._id = 1) DESC;

-- @name: grouped_order_sub_non_grouped_in_condition
-- @error: 42000
SELECT c.address_city FROM customers c GROUP BY c.address_city ORDER BY (SELECT COUNT(*) FROM orders o WHERE o.cust_no = c.cust_no);

-- @name: grouped_order_sub_non_grouped_in_exists
-- @error: 42000
SELECT c.address_city FROM customers c GROUP BY c.address_city ORDER BY CASE WHEN EXISTS (SELECT 1 FROM orders o WHERE o.cust_no = c.cust_no) THEN 0 ELSE 1 END;

-- An aggregate of the enclosing query stands in its own ORDER BY, not in
-- the ORDER BY's sub-queries.
-- @name: grouped_order_sub_outer_aggregate_refused
-- @error: 42000
SELECT c.address_city FROM customers c GROUP BY c.address_city ORDER BY (SELECT MAX(c.age) FROM orders o WHERE o._id = 1);

-- ---------------------------------------------------------------- aggregates without GROUP BY

-- @name: aggregate_order_sub_uncorrelated
SELECT COUNT(*) AS n FROM customers c WHERE c.cust_no < 5 ORDER BY (SELECT COUNT(*) FROM orders o WHERE o._id = 1);

-- One group, no grouping: no column of the query can be read.
-- @name: aggregate_order_sub_outer_column
-- @error: 42000
SELECT COUNT(*) FROM customers c ORDER BY (SELECT c.age FROM orders o WHERE o._id = 1);

-- @name: aggregate_order_sub_outer_column_in_condition
-- @error: 42000
SELECT MAX(c.age) FROM customers c ORDER BY (SELECT MAX(o.total) FROM orders o WHERE o.cust_no = c.cust_no);

-- A select-list sub-query's aggregate of c makes c aggregate.
-- @name: aggregate_order_sub_after_outer_aggregate
-- @error: 42000
SELECT (SELECT MAX(c.age) FROM orders o WHERE o._id = 1) FROM customers c ORDER BY (SELECT c.name FROM orders o WHERE o._id = 1);

-- ---------------------------------------------------------------- HAVING beside

-- @name: grouped_order_sub_with_having_exists
SELECT c.address_city, COUNT(*) AS n FROM customers c GROUP BY c.address_city HAVING EXISTS (SELECT 1 FROM orders o WHERE o.shipping_address_city = c.address_city) ORDER BY (SELECT COUNT(*) FROM orders o WHERE o.shipping_address_city = c.address_city) DESC, c.address_city;

-- @name: grouped_order_sub_with_having_count
SELECT o.cust_no FROM orders o WHERE o.cust_no < 15 GROUP BY o.cust_no HAVING COUNT(*) > 1 ORDER BY (SELECT MAX(p.total) FROM orders p WHERE p.cust_no = o.cust_no) DESC, o.cust_no;

-- @name: grouped_order_sub_having_non_grouped
-- @error: 42000
SELECT o.cust_no FROM orders o GROUP BY o.cust_no HAVING COUNT(*) > 1 ORDER BY (SELECT p.total FROM orders p WHERE p._id = o._id);

-- ---------------------------------------------------------------- DISTINCT

-- Bound to the equal select item, the key is the item itself.
-- @name: grouped_order_sub_distinct_equal_item
SELECT DISTINCT c.address_city, (SELECT c.address_city) AS same FROM customers c WHERE c.address_city IS NOT NULL GROUP BY c.address_city ORDER BY (SELECT c.address_city) DESC;

-- @name: distinct_order_by_sub_alias
SELECT DISTINCT c.address_city, (SELECT COUNT(*) FROM orders o WHERE o.shipping_address_city = c.address_city) AS n FROM customers c WHERE c.address_city IS NOT NULL ORDER BY n DESC, c.address_city;

-- @name: distinct_order_by_sub_not_in_select_list
-- @error: 42000
SELECT DISTINCT c.cust_no FROM customers c WHERE c.cust_no < 5 ORDER BY (SELECT c.cust_no FROM orders o WHERE o._id = 1);

-- @name: grouped_order_sub_distinct_non_grouped
-- @error: 42000
SELECT DISTINCT c.address_city FROM customers c GROUP BY c.address_city ORDER BY (SELECT c.age FROM orders o WHERE o._id = 1);

-- ---------------------------------------------------------------- ungrouped

-- @name: ungrouped_order_sub_current_row
SELECT c.cust_no FROM customers c WHERE c.cust_no < 5 ORDER BY (SELECT c.cust_no FROM orders o WHERE o._id = 1) DESC;

-- @name: ungrouped_order_sub_column_not_selected
SELECT c.cust_no FROM customers c WHERE c.cust_no < 10 ORDER BY (SELECT c.age FROM orders o WHERE o._id = 1) DESC, c.cust_no;

-- @name: ungrouped_order_sub_count_per_row
SELECT c.cust_no, c.name FROM customers c WHERE c.cust_no < 15 ORDER BY (SELECT COUNT(*) FROM orders o WHERE o.cust_no = c.cust_no) DESC, c.cust_no;

-- ---------------------------------------------------------------- select list beside

-- A select-list sub-query's aggregate of c makes c aggregate after an
-- earlier sub-query read c's row: that reference is refused too.
-- @name: aggregate_select_sub_row_column_then_outer_aggregate
-- @error: 42000
SELECT (SELECT c.age FROM orders o WHERE o._id = 1), (SELECT MAX(c.age) FROM orders o WHERE o._id = 1) FROM customers c;

-- @name: aggregate_select_sub_outer_aggregate_then_row_column
-- @error: 42000
SELECT (SELECT MAX(c.age) FROM orders o WHERE o._id = 1), (SELECT c.age FROM orders o WHERE o._id = 1) FROM customers c;

-- @name: aggregate_select_sub_outer_aggregates
SELECT (SELECT MAX(c.age) FROM orders o WHERE o._id = 1) AS oldest, (SELECT MIN(c.age) + 1 FROM orders o WHERE o._id = 1) AS youngest, COUNT(*) AS n FROM customers c;
