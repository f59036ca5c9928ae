-- A PIVOT's aggregate over a column of an enclosing query: the aggregate
-- stays the PIVOT's (one value per group and IN item), the outer column is a
-- constant of the outer row, as in any correlated sub-query; where the
-- enclosing query aggregates, the column must be one of its groupings.
-- Concatenation matches other expressions only in its own order.

-- ---------------------------------------------------------------- PIVOT

-- @name: pivot_outer_count_every_customer
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT (SELECT MAX(post) FROM (SELECT _id, COUNT(CASE WHEN shipping_method = 'post' THEN c.name END) AS post FROM orders GROUP BY _id)) FROM customers c
SELECT (SELECT MAX(p.post) FROM (SELECT shipping_method, _id FROM orders) AS o PIVOT (COUNT(c.name) FOR shipping_method IN ('post')) AS p) FROM customers c;

-- The name reaches the outer query unqualified: the PIVOT's source has no
-- column of that name.
-- @name: pivot_outer_count_unqualified
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT c.cust_no, (SELECT MAX(post) FROM (SELECT _id, COUNT(CASE WHEN shipping_method = 'post' THEN c.name END) AS post FROM orders GROUP BY _id)) FROM customers c WHERE c.cust_no < 5
SELECT c.cust_no, (SELECT MAX(p.post) FROM (SELECT shipping_method, _id FROM orders) AS o PIVOT (COUNT(name) FOR shipping_method IN ('post')) AS p) FROM customers c WHERE c.cust_no < 5;

-- Every group sums the outer number once per row of its IN item.
-- @name: pivot_outer_sum_per_status
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT c.cust_no, (SELECT SUM(post) FROM (SELECT status, SUM(CASE WHEN shipping_method = 'post' THEN c.cust_no END) AS post FROM orders GROUP BY status)) FROM customers c WHERE c.cust_no < 5
SELECT c.cust_no, (SELECT SUM(p.post) FROM (SELECT shipping_method, status FROM orders) AS o PIVOT (SUM(c.cust_no) FOR shipping_method IN ('post')) AS p) FROM customers c WHERE c.cust_no < 5;

-- @name: pivot_outer_two_aggregates
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT c.cust_no, (SELECT MAX(post_n) + MAX(pickup_m) FROM (SELECT status, COUNT(DISTINCT CASE WHEN shipping_method = 'post' THEN c.name END) AS post_n, MAX(CASE WHEN shipping_method = 'pickup' THEN c.cust_no END) AS pickup_m FROM orders GROUP BY status)) FROM customers c WHERE c.cust_no < 4
SELECT c.cust_no, (SELECT MAX(p.post_n) + MAX(p.pickup_m) FROM (SELECT shipping_method, status FROM orders) AS o PIVOT (COUNT(DISTINCT c.name) AS n, MAX(c.cust_no) AS m FOR shipping_method IN ('post', 'pickup')) AS p) FROM customers c WHERE c.cust_no < 4;

-- @name: pivot_outer_over_table
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT c.cust_no, (SELECT MAX(post) FROM (SELECT _id, COUNT(CASE WHEN shipping_method = 'post' THEN c.name END) AS post FROM orders GROUP BY _id)) FROM customers c WHERE c.cust_no < 4
SELECT c.cust_no, (SELECT MAX(p.post) FROM orders PIVOT (COUNT(c.name) FOR shipping_method IN ('post')) AS p) FROM customers c WHERE c.cust_no < 4;

-- @name: pivot_outer_in_derived_table
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT c.cust_no, (SELECT MAX(post) FROM (SELECT _id, COUNT(CASE WHEN shipping_method = 'post' THEN c.name END) AS post FROM orders GROUP BY _id)) FROM customers c WHERE c.cust_no < 5
SELECT c.cust_no, (SELECT MAX(q.post) FROM (SELECT * FROM (SELECT shipping_method, _id FROM orders) AS o PIVOT (COUNT(c.name) FOR shipping_method IN ('post')) AS p) AS q) FROM customers c WHERE c.cust_no < 5;

-- The source is correlated as well.
-- @name: pivot_outer_correlated_source
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT c.cust_no, (SELECT MAX(post) FROM (SELECT status, MAX(CASE WHEN shipping_method = 'post' THEN c.cust_no END) AS post FROM orders WHERE cust_no = c.cust_no GROUP BY status)) FROM customers c WHERE c.cust_no < 12
SELECT c.cust_no, (SELECT MAX(p.post) FROM (SELECT shipping_method, status FROM orders WHERE cust_no = c.cust_no) AS o PIVOT (MAX(c.cust_no) FOR shipping_method IN ('post')) AS p) FROM customers c WHERE c.cust_no < 12;

-- @name: pivot_outer_in_exists
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT c.cust_no FROM customers c WHERE c.cust_no < 10 AND EXISTS (SELECT 1 FROM (SELECT status, MAX(CASE WHEN shipping_method = 'post' THEN c.cust_no END) AS post FROM orders GROUP BY status) WHERE post = 3)
SELECT c.cust_no FROM customers c WHERE c.cust_no < 10 AND EXISTS (SELECT 1 FROM (SELECT shipping_method, status FROM orders) AS o PIVOT (MAX(c.cust_no) FOR shipping_method IN ('post')) AS p WHERE p.post = 3);

-- @name: pivot_outer_in_in_list
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT c.cust_no FROM customers c WHERE c.cust_no < 10 AND c.cust_no IN (SELECT courier FROM (SELECT status, MAX(CASE WHEN shipping_method = 'courier' THEN c.cust_no END) AS courier FROM orders GROUP BY status))
SELECT c.cust_no FROM customers c WHERE c.cust_no < 10 AND c.cust_no IN (SELECT p.courier FROM (SELECT shipping_method, status FROM orders) AS o PIVOT (MAX(c.cust_no) FOR shipping_method IN ('courier')) AS p);

-- The enclosing query groups: the outer column reads the group's value.
-- @name: pivot_outer_grouped_column
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT c.cust_no, (SELECT MAX(post) FROM (SELECT status, MAX(CASE WHEN shipping_method = 'post' THEN c.cust_no END) AS post FROM orders GROUP BY status)) FROM customers c GROUP BY c.cust_no HAVING c.cust_no < 4
SELECT c.cust_no, (SELECT MAX(p.post) FROM (SELECT shipping_method, status FROM orders) AS o PIVOT (MAX(c.cust_no) FOR shipping_method IN ('post')) AS p) FROM customers c GROUP BY c.cust_no HAVING c.cust_no < 4;

-- @name: pivot_outer_grouped_expression
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT c.cust_no * 2, (SELECT MAX(post) FROM (SELECT status, MAX(CASE WHEN shipping_method = 'post' THEN c.cust_no * 2 END) AS post FROM orders GROUP BY status)) FROM customers c WHERE c.cust_no < 4 GROUP BY c.cust_no * 2
SELECT c.cust_no * 2, (SELECT MAX(p.post) FROM (SELECT shipping_method, status FROM orders) AS o PIVOT (MAX(c.cust_no * 2) FOR shipping_method IN ('post')) AS p) FROM customers c WHERE c.cust_no < 4 GROUP BY c.cust_no * 2;

-- @name: pivot_outer_in_having
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT c.cust_no FROM customers c GROUP BY c.cust_no HAVING EXISTS (SELECT 1 FROM (SELECT status, MAX(CASE WHEN shipping_method = 'post' THEN c.cust_no END) AS post FROM orders GROUP BY status) WHERE post = 3)
SELECT c.cust_no FROM customers c GROUP BY c.cust_no HAVING EXISTS (SELECT 1 FROM (SELECT shipping_method, status FROM orders) AS o PIVOT (MAX(c.cust_no) FOR shipping_method IN ('post')) AS p WHERE p.post = 3);

-- The same text again with other parameter values.
-- @name: pivot_outer_grouped_parameter
-- @departure: SQLite has no PIVOT
-- @params: [3]
-- @sqlite: SELECT c.cust_no, (SELECT MAX(post) FROM (SELECT status, MAX(CASE WHEN shipping_method = 'post' THEN c.cust_no END) AS post FROM orders GROUP BY status)) FROM customers c GROUP BY c.cust_no HAVING c.cust_no < ?
SELECT c.cust_no, (SELECT MAX(p.post) FROM (SELECT shipping_method, status FROM orders) AS o PIVOT (MAX(c.cust_no) FOR shipping_method IN ('post')) AS p) FROM customers c GROUP BY c.cust_no HAVING c.cust_no < ?;

-- @name: pivot_outer_grouped_parameter_again
-- @departure: SQLite has no PIVOT
-- @params: [6]
-- @sqlite: SELECT c.cust_no, (SELECT MAX(post) FROM (SELECT status, MAX(CASE WHEN shipping_method = 'post' THEN c.cust_no END) AS post FROM orders GROUP BY status)) FROM customers c GROUP BY c.cust_no HAVING c.cust_no < ?
SELECT c.cust_no, (SELECT MAX(p.post) FROM (SELECT shipping_method, status FROM orders) AS o PIVOT (MAX(c.cust_no) FOR shipping_method IN ('post')) AS p) FROM customers c GROUP BY c.cust_no HAVING c.cust_no < ?;

-- @name: pivot_outer_grouped_top_rows
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT c.cust_no, (SELECT MAX(post) FROM (SELECT status, MAX(CASE WHEN shipping_method = 'post' THEN c.cust_no END) AS post FROM orders GROUP BY status)) FROM customers c GROUP BY c.cust_no ORDER BY 2 DESC LIMIT 3
SELECT c.cust_no, (SELECT MAX(p.post) FROM (SELECT shipping_method, status FROM orders) AS o PIVOT (MAX(c.cust_no) FOR shipping_method IN ('post')) AS p) FROM customers c GROUP BY c.cust_no ORDER BY 2 DESC LIMIT 3;

-- @name: pivot_outer_joined_in_subquery
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT c.cust_no, (SELECT MAX(p.post) FROM (SELECT status, MAX(CASE WHEN shipping_method = 'post' THEN c.cust_no END) AS post FROM orders GROUP BY status) AS p JOIN (SELECT DISTINCT status FROM orders) AS s ON s.status = p.status) FROM customers c WHERE c.cust_no < 4
SELECT c.cust_no, (SELECT MAX(p.post) FROM (SELECT shipping_method, status FROM orders) AS o PIVOT (MAX(c.cust_no) FOR shipping_method IN ('post')) AS p JOIN (SELECT DISTINCT status FROM orders) AS s ON s.status = p.status) FROM customers c WHERE c.cust_no < 4;

-- @name: pivot_outer_over_common_table
-- @departure: SQLite has no PIVOT
-- @sqlite: WITH w AS (SELECT shipping_method, status FROM orders) SELECT c.cust_no, (SELECT MAX(post) FROM (SELECT status, MAX(CASE WHEN shipping_method = 'post' THEN c.cust_no END) AS post FROM w GROUP BY status)) FROM customers c WHERE c.cust_no < 4
WITH w AS (SELECT shipping_method, status FROM orders) SELECT c.cust_no, (SELECT MAX(p.post) FROM w PIVOT (MAX(c.cust_no) FOR shipping_method IN ('post')) AS p) FROM customers c WHERE c.cust_no < 4;

-- The outer column is two queries out.
-- @name: pivot_outer_two_levels_up
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT c.cust_no, (SELECT MAX(x) FROM (SELECT (SELECT MAX(post) FROM (SELECT status, MAX(CASE WHEN shipping_method = 'post' THEN c.cust_no END) AS post FROM orders GROUP BY status)) AS x FROM orders o2 WHERE o2._id < 3)) FROM customers c WHERE c.cust_no < 4
SELECT c.cust_no, (SELECT MAX(x) FROM (SELECT (SELECT MAX(p.post) FROM (SELECT shipping_method, status FROM orders) AS o PIVOT (MAX(c.cust_no) FOR shipping_method IN ('post')) AS p) AS x FROM orders o2 WHERE o2._id < 3) AS q) FROM customers c WHERE c.cust_no < 4;

-- @name: pivot_outer_in_order_by
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT c.cust_no FROM customers c WHERE c.cust_no < 6 ORDER BY (SELECT MAX(post) FROM (SELECT status, MAX(CASE WHEN shipping_method = 'post' THEN c.cust_no END) AS post FROM orders GROUP BY status)) DESC
SELECT c.cust_no FROM customers c WHERE c.cust_no < 6 ORDER BY (SELECT MAX(p.post) FROM (SELECT shipping_method, status FROM orders) AS o PIVOT (MAX(c.cust_no) FOR shipping_method IN ('post')) AS p) DESC;

-- A column of a grouped enclosing query outside its grouping.
-- @name: pivot_outer_not_grouped
-- @error: 42000
SELECT c.age, (SELECT MAX(p.post) FROM (SELECT shipping_method, status FROM orders) AS o PIVOT (MAX(c.cust_no) FOR shipping_method IN ('post')) AS p) FROM customers c GROUP BY c.age;

-- @name: pivot_outer_not_grouped_count
-- @error: 42000
SELECT c.cust_no, (SELECT MAX(p.post) FROM (SELECT shipping_method, status FROM orders) AS o PIVOT (COUNT(c.name) FOR shipping_method IN ('post')) AS p) FROM customers c GROUP BY c.cust_no;

-- The enclosing select list aggregates after the sub-query, and before it.
-- @name: pivot_outer_aggregated_later
-- @error: 42000
SELECT (SELECT MAX(p.post) FROM (SELECT shipping_method, status FROM orders) AS o PIVOT (MAX(c.cust_no) FOR shipping_method IN ('post')) AS p), COUNT(*) FROM customers c;

-- @name: pivot_outer_aggregated_before
-- @error: 42000
SELECT COUNT(*), (SELECT MAX(p.post) FROM (SELECT shipping_method, status FROM orders) AS o PIVOT (MAX(c.cust_no) FOR shipping_method IN ('post')) AS p) FROM customers c;

-- An argument mixing the source's columns with an outer one, as anywhere.
-- @name: pivot_outer_mixed_argument
-- @error: 42000
SELECT c.cust_no, (SELECT MAX(p.post) FROM (SELECT shipping_method, total FROM orders) AS o PIVOT (SUM(total + c.cust_no) FOR shipping_method IN ('post')) AS p) FROM customers c WHERE c.cust_no < 5;

-- The rows are turned by the source's own columns.
-- @name: pivot_outer_for_column
-- @error: 42S22
SELECT c.cust_no, (SELECT COUNT(*) FROM (SELECT shipping_method, _id FROM orders) AS o PIVOT (COUNT(_id) FOR c.name IN ('post')) AS p) FROM customers c WHERE c.cust_no < 5;

-- A derived table does not see the FROM items beside it.
-- @name: pivot_outer_sibling_table
-- @error: 42S22
SELECT * FROM customers c, (SELECT * FROM (SELECT shipping_method, _id FROM orders) AS o PIVOT (COUNT(c.name) FOR shipping_method IN ('post')) AS p) AS d;

-- ---------------------------------------------------------------- UNPIVOT

-- @name: unpivot_outer_correlated_source
-- @departure: SQLite has no UNPIVOT
-- @sqlite: SELECT c.cust_no, (SELECT MIN(v) FROM (SELECT total AS v FROM orders WHERE cust_no = c.cust_no UNION ALL SELECT cust_no FROM orders WHERE cust_no = c.cust_no) WHERE v IS NOT NULL) FROM customers c WHERE c.cust_no < 12
SELECT c.cust_no, (SELECT MIN(u.amount) FROM (SELECT _id, total, cust_no FROM orders WHERE cust_no = c.cust_no) AS o UNPIVOT (amount FOR which IN (total, cust_no)) AS u) FROM customers c WHERE c.cust_no < 12;

-- @name: unpivot_outer_group_column
-- @error: 42S22
SELECT c.cust_no, (SELECT MIN(u.amount) FROM (SELECT _id, total, cust_no FROM orders) AS o UNPIVOT (amount FOR which IN (total, c.cust_no)) AS u) FROM customers c WHERE c.cust_no < 4;

-- @name: unpivot_outer_label
-- @error: 42000
SELECT c.cust_no, (SELECT MIN(u.amount) FROM (SELECT _id, total, cust_no FROM orders) AS o UNPIVOT (amount FOR which IN (total AS c.name, cust_no)) AS u) FROM customers c WHERE c.cust_no < 4;

-- ---------------------------------------------------------------- concatenation

-- @name: concat_order_in_aggregates
SELECT MIN(c || 'x'), MIN('x' || c), MAX(c || 'x'), MAX('x' || c) FROM (SELECT 'xyz' AS c UNION ALL SELECT 'b%' UNION ALL SELECT NULL) AS t1;

-- @name: concat_order_in_aggregates_of_a_table
SELECT MIN(name || 'x'), MIN('x' || name), COUNT(DISTINCT name || 'x'), COUNT(DISTINCT 'x' || name) FROM customers;

-- 'a!' || 'z' sorts before 'a' || 'z', 'z' || 'a!' after 'z' || 'a'.
-- @name: concat_order_by_other_order
SELECT c || 'z' AS k FROM (SELECT 'a' AS c UNION ALL SELECT 'a!' UNION ALL SELECT 'b') AS t1 ORDER BY 'z' || c;

-- @name: concat_order_by_same_order
SELECT c || 'z' AS k FROM (SELECT 'a' AS c UNION ALL SELECT 'a!' UNION ALL SELECT 'b') AS t1 ORDER BY c || 'z';

-- @name: concat_order_by_other_order_of_a_table
SELECT cust_no, name || 'z' FROM customers WHERE cust_no < 40 ORDER BY 'z' || name, cust_no;

-- @name: concat_grouped_same_order
SELECT c || 'x', COUNT(*) FROM (SELECT 'xyz' AS c UNION ALL SELECT 'b%' UNION ALL SELECT 'b%' UNION ALL SELECT NULL) AS t1 GROUP BY c || 'x';

-- 'x' || c is not the grouping c || 'x', and c is no grouping column.
-- @name: concat_grouped_other_order
-- @error: 42000
SELECT 'x' || c FROM (SELECT 'xyz' AS c UNION ALL SELECT 'b%' UNION ALL SELECT NULL) AS t1 GROUP BY c || 'x';

-- @name: concat_grouped_other_order_of_a_table
-- @error: 42000
SELECT 'x' || name FROM customers GROUP BY name || 'x';

-- @name: concat_grouped_other_order_in_having
-- @error: 42000
SELECT COUNT(*) FROM customers GROUP BY name || 'x' HAVING MIN('x' || name) > 'a' AND 'x' || name > 'a';

-- An expression of the grouped column is computed from it.
-- @name: concat_of_grouped_column
SELECT 'x' || c, c || 'x' FROM (SELECT 'xyz' AS c UNION ALL SELECT 'b%' UNION ALL SELECT NULL) AS t1 GROUP BY c;

-- @name: concat_of_grouped_concat
SELECT 'y' || ('x' || c), ('x' || c) || 'y' FROM (SELECT 'a' AS c UNION ALL SELECT 'b') AS t1 GROUP BY 'x' || c;

-- @name: concat_fn_order_in_aggregates
-- @departure: SQLite has no ODBC escapes
-- @sqlite: SELECT MIN(name || 'x'), MIN('x' || name) FROM customers
SELECT MIN({fn CONCAT(name, 'x')}), MIN({fn CONCAT('x', name)}) FROM customers;

-- @name: concat_fn_grouped_other_order
-- @error: 42000
SELECT {fn CONCAT('x', name)} FROM customers GROUP BY {fn CONCAT(name, 'x')};

-- Numeric addition still matches either way round.
-- @name: concat_numeric_add_grouped_swapped
SELECT cust_no + 1, COUNT(*) FROM customers WHERE cust_no < 6 GROUP BY 1 + cust_no;

-- @name: concat_numeric_add_ordered_swapped
SELECT cust_no + age AS s FROM customers WHERE cust_no < 30 AND age IS NOT NULL ORDER BY age + cust_no, cust_no;
