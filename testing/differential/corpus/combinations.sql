-- Joins and set operations: inner, outer and cross joins over the tables and
-- their array tables, UNION and UNION ALL.

-- ---------------------------------------------------------------- joins

-- @name: join_inner
-- @pending: the engine has no join operator yet
SELECT o._id, c.name FROM orders o JOIN customers c ON c.cust_no = o.cust_no WHERE o._id <= 30;

-- @name: join_virtual_table_with_parent
-- @pending: the engine has no join operator yet
SELECT o._id, o.status, i.sku, i.qty FROM orders o INNER JOIN orders_items i ON i._id = o._id WHERE o._id < 10;

-- @name: join_left_outer
-- @pending: the engine has no join operator yet
SELECT c.cust_no, o._id FROM customers c LEFT OUTER JOIN orders o ON o.cust_no = c.cust_no WHERE c.cust_no < 20;

-- @name: join_cross
-- @pending: the engine has no join operator yet
SELECT c.cust_no, o._id FROM customers c, orders o WHERE c.cust_no < 3 AND o._id < 3;

-- @name: join_oj_escape
-- @pending: the engine has no join operator yet
-- @departure: SQLite has no ODBC escapes
-- @sqlite: SELECT c.cust_no, o._id FROM customers c LEFT OUTER JOIN orders o ON o.cust_no = c.cust_no WHERE c.cust_no < 10
SELECT c.cust_no, o._id FROM {oj customers c LEFT OUTER JOIN orders o ON o.cust_no = c.cust_no} WHERE c.cust_no < 10;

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
-- @pending: the engine has no table constructor yet
-- @departure: SQLite names the columns of a VALUES list itself and takes no column list for it
-- @sqlite: SELECT column1 AS n, column2 AS s FROM (VALUES (1, 'a'), (2, 'b'), (3, NULL))
SELECT n, s FROM (VALUES (1, 'a'), (2, 'b'), (3, NULL)) AS v(n, s);

-- @name: values_list_filtered
-- @pending: the engine has no table constructor yet
-- @departure: SQLite names the columns of a VALUES list itself and takes no column list for it
-- @sqlite: SELECT column1 AS n FROM (VALUES (1), (2), (3)) WHERE column1 > 1
SELECT v.n FROM (VALUES (1), (2), (3)) AS v(n) WHERE v.n > 1;
