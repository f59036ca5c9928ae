-- Joins for every join algorithm of the engine: ctest runs these (and the
-- other join entries) once per algorithm, forced by run.py --join-algorithm.
-- Inner, outer, residual conditions, NULL keys, keys of two integer types,
-- joins of joins, and a join on no equality.

-- @name: join_alg_inner_count
SELECT COUNT(*), SUM(o._id), MIN(c.name) FROM orders o INNER JOIN customers c ON c.cust_no = o.cust_no;

-- @name: join_alg_left
SELECT c.cust_no, o._id FROM customers c LEFT OUTER JOIN orders o ON o.cust_no = c.cust_no;

-- @name: join_alg_right
SELECT c.cust_no, o._id, o.status FROM orders o RIGHT OUTER JOIN customers c ON o.cust_no = c.cust_no;

-- @name: join_alg_full
SELECT c.cust_no, o._id FROM customers c FULL OUTER JOIN orders o ON o.cust_no = c.cust_no;

-- @name: join_alg_residual
SELECT c.cust_no, o._id FROM customers c LEFT OUTER JOIN orders o ON o.cust_no = c.cust_no AND o._id > c.cust_no;

-- @name: join_alg_three_tables
SELECT o._id, c.name, i.sku, i.qty FROM orders o INNER JOIN customers c ON c.cust_no = o.cust_no INNER JOIN orders_items i ON i._id = o._id;

-- @name: join_alg_outer_over_inner
SELECT c.cust_no, o._id, i.sku FROM customers c LEFT OUTER JOIN (orders o INNER JOIN orders_items i ON i._id = o._id) ON o.cust_no = c.cust_no;

-- @name: join_alg_integer_and_bigint
SELECT a.cust_no, b.cust_no FROM customers a INNER JOIN customers b ON b.visits = a.cust_no;

-- @name: join_alg_null_keys
SELECT a.cust_no, b.cust_no FROM customers a LEFT OUTER JOIN customers b ON b.age = a.age AND b.cust_no <> a.cust_no WHERE a.cust_no < 60;

-- @name: join_alg_no_equality
SELECT COUNT(*), SUM(b.cust_no) FROM customers a INNER JOIN customers b ON b.cust_no < a.cust_no AND a.cust_no < 40;

-- @name: join_alg_aggregate_over_full
SELECT COUNT(*), COUNT(c.cust_no), COUNT(o._id) FROM customers c FULL OUTER JOIN orders o ON o.cust_no = c.cust_no AND o.status = 'paid';
