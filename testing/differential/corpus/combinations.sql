-- Joins and set operations: inner, outer and cross joins over the tables and
-- their array tables, UNION and UNION ALL.

-- ---------------------------------------------------------------- joins

-- @name: join_inner
SELECT o._id, c.name FROM orders o JOIN customers c ON c.cust_no = o.cust_no WHERE o._id <= 30;

-- @name: join_virtual_table_with_parent
SELECT o._id, o.status, i.sku, i.qty FROM orders o INNER JOIN orders_items i ON i._id = o._id WHERE o._id < 10;

-- @name: join_left_outer
SELECT c.cust_no, o._id FROM customers c LEFT OUTER JOIN orders o ON o.cust_no = c.cust_no WHERE c.cust_no < 20;

-- @name: join_cross
SELECT c.cust_no, o._id FROM customers c, orders o WHERE c.cust_no < 3 AND o._id < 3;

-- @name: join_oj_escape
-- @departure: SQLite has no ODBC escapes
-- @sqlite: SELECT c.cust_no, o._id FROM customers c LEFT OUTER JOIN orders o ON o.cust_no = c.cust_no WHERE c.cust_no < 10
SELECT c.cust_no, o._id FROM {oj customers c LEFT OUTER JOIN orders o ON o.cust_no = c.cust_no} WHERE c.cust_no < 10;

-- @name: join_right_outer
SELECT c.cust_no, o._id FROM orders o RIGHT OUTER JOIN customers c ON o.cust_no = c.cust_no WHERE c.cust_no < 20;

-- @name: join_full_outer
SELECT c.cust_no, o._id FROM (SELECT * FROM customers WHERE cust_no < 15) c FULL OUTER JOIN (SELECT * FROM orders WHERE _id < 40) o ON o.cust_no = c.cust_no;

-- @name: join_full_outer_tables
SELECT c.cust_no, o._id FROM customers c FULL OUTER JOIN orders o ON o.cust_no = c.cust_no AND o._id < 5 WHERE c.cust_no < 6 OR c.cust_no IS NULL;

-- @name: join_left_outer_unmatched_only
SELECT c.cust_no, o._id FROM customers c LEFT OUTER JOIN orders o ON o.cust_no = c.cust_no WHERE o._id IS NULL;

-- @name: join_left_outer_condition_on_inner_side
SELECT c.cust_no, o._id, o.status FROM customers c LEFT JOIN orders o ON o.cust_no = c.cust_no AND o._id < 50 WHERE c.cust_no < 25;

-- @name: join_three_tables
SELECT o._id, c.name, i.sku FROM orders o JOIN customers c ON c.cust_no = o.cust_no JOIN orders_items i ON i._id = o._id WHERE o._id < 12;

-- @name: join_left_of_inner_join
SELECT c.cust_no, o._id, i.sku FROM customers c LEFT JOIN (orders o JOIN orders_items i ON i._id = o._id) ON o.cust_no = c.cust_no WHERE c.cust_no < 12;

-- @name: join_cross_keyword_ordered
SELECT c.cust_no, o._id FROM customers c CROSS JOIN orders o WHERE c.cust_no < 4 AND o._id < 4 ORDER BY 2, 1;

-- @name: join_non_equi
SELECT a.cust_no, b.cust_no FROM customers a JOIN customers b ON b.cust_no > a.cust_no AND b.cust_no < a.cust_no + 3 WHERE a.cust_no < 10;

-- @name: join_distinct_top
SELECT DISTINCT c.cust_no FROM customers c JOIN orders o ON o.cust_no = c.cust_no WHERE c.cust_no < 40 ORDER BY c.cust_no LIMIT 5;

-- ---------------------------------------------------------------- UNION

-- @name: union_all
SELECT cust_no FROM customers WHERE cust_no < 5 UNION ALL SELECT cust_no FROM customers WHERE cust_no < 3;

-- @name: union_distinct
SELECT status FROM orders UNION SELECT shipping_method FROM orders;

-- @name: union_ordered
SELECT cust_no, name FROM customers WHERE cust_no < 4 UNION SELECT cust_no, name FROM customers WHERE cust_no > 197 ORDER BY 1 DESC;

-- @name: union_nullable_duplicates
SELECT age FROM customers WHERE cust_no < 30 UNION SELECT age FROM customers WHERE cust_no > 170;

-- @name: union_all_virtual_tables
SELECT _id, sku FROM orders_items WHERE qty > 8 UNION ALL SELECT _id, sku FROM orders_items WHERE qty < 2;

-- @name: union_three_operands
SELECT status FROM orders WHERE _id < 10 UNION ALL SELECT status FROM orders WHERE _id < 5 UNION SELECT coupon FROM orders WHERE _id < 20;

-- ---------------------------------------------------------------- VALUES

-- @name: values_list_as_table
-- @departure: SQLite names the columns of a VALUES list itself and takes no column list for it
-- @sqlite: SELECT column1 AS n, column2 AS s FROM (VALUES (1, 'a'), (2, 'b'), (3, NULL))
SELECT n, s FROM (VALUES (1, 'a'), (2, 'b'), (3, NULL)) AS v(n, s);

-- @name: values_list_filtered
-- @departure: SQLite names the columns of a VALUES list itself and takes no column list for it
-- @sqlite: SELECT column1 AS n FROM (VALUES (1), (2), (3)) WHERE column1 > 1
SELECT v.n FROM (VALUES (1), (2), (3)) AS v(n) WHERE v.n > 1;
