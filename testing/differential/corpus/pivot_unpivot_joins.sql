-- PIVOT and UNPIVOT whose source is a joined table (its columns the left
-- table's, then the right's), UNPIVOT of measures of several numeric types
-- (the common type of a UNION's columns), and outer joins over an UNPIVOT
-- whatever their ON condition.

-- @name: pivot_over_join
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT c.name, SUM(CASE WHEN o.status = 'paid' THEN o.total END), SUM(CASE WHEN o.status = 'new' THEN o.total END) FROM orders o JOIN customers c ON c.cust_no = o.cust_no WHERE o.cust_no < 40 GROUP BY o._id, o.cust_no, c.name
SELECT p.name, p.paid, p.new FROM (SELECT _id, cust_no, status, total FROM orders WHERE cust_no < 40) o JOIN (SELECT cust_no AS k, name FROM customers) c ON c.k = o.cust_no PIVOT (SUM(o.total) FOR o.status IN ('paid', 'new')) AS p;

-- @name: pivot_over_join_two_aggregates_renamed
-- @departure: SQLite has no PIVOT
-- @columns: cust, k, city, po_n, pi_n, po_m, pi_m
-- @sqlite: SELECT o.cust_no, c.cust_no, c.address_city, COUNT(CASE WHEN o.shipping_method = 'post' THEN o.total END), COUNT(CASE WHEN o.shipping_method = 'pickup' THEN o.total END), MAX(CASE WHEN o.shipping_method = 'post' THEN o.total END), MAX(CASE WHEN o.shipping_method = 'pickup' THEN o.total END) FROM orders o JOIN customers c ON c.cust_no = o.cust_no WHERE o.cust_no < 60 GROUP BY o.cust_no, c.cust_no, c.address_city
SELECT * FROM (SELECT shipping_method, total, cust_no FROM orders WHERE cust_no < 60) o JOIN (SELECT cust_no AS k, address_city FROM customers) c ON c.k = o.cust_no PIVOT (COUNT(o.total) AS n, MAX(o.total) AS m FOR o.shipping_method IN ('post' AS po, 'pickup' AS pi)) AS p (cust, k, city, po_n, pi_n, po_m, pi_m);

-- @name: pivot_over_left_join
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT c.cust_no, COUNT(CASE WHEN o.status = 'paid' THEN o._id END) FROM customers c LEFT JOIN orders o ON o.cust_no = c.cust_no WHERE c.cust_no < 25 GROUP BY c.cust_no
SELECT p.cust_no, p.paid FROM (SELECT cust_no FROM customers WHERE cust_no < 25) c LEFT JOIN (SELECT _id, cust_no AS oc, status FROM orders) o ON o.oc = c.cust_no PIVOT (COUNT(o._id) FOR o.status IN ('paid')) AS p WHERE p.oc IS NULL OR p.oc = p.cust_no;

-- @name: unpivot_over_join
-- @departure: SQLite has no UNPIVOT
-- @sqlite: SELECT o._id, 'status' AS field, o.status AS val FROM orders o JOIN customers c ON c.cust_no = o.cust_no WHERE o._id <= 30 AND o.status IS NOT NULL UNION ALL SELECT o._id, 'name', c.name FROM orders o JOIN customers c ON c.cust_no = o.cust_no WHERE o._id <= 30 AND c.name IS NOT NULL
SELECT u._id, u.field, u.val FROM (SELECT _id, cust_no, status FROM orders) o JOIN (SELECT cust_no AS k, name FROM customers) c ON c.k = o.cust_no UNPIVOT (val FOR field IN (o.status, c.name)) AS u WHERE u._id <= 30;

-- @name: unpivot_over_left_join_include_nulls
-- @departure: SQLite has no UNPIVOT
-- @sqlite: SELECT c.cust_no, 'oid' AS field, o._id AS val FROM customers c LEFT JOIN orders o ON o.cust_no = c.cust_no + 1000 WHERE c.cust_no < 5
SELECT u.cust_no, u.field, u.val FROM (SELECT cust_no FROM customers WHERE cust_no < 5) c LEFT JOIN (SELECT _id AS oid, cust_no AS oc FROM orders) o ON o.oc = c.cust_no + 1000 UNPIVOT INCLUDE NULLS (val FOR field IN (o.oid)) AS u;

-- @name: unpivot_of_mixed_numeric_types
-- @departure: SQLite has no UNPIVOT
-- @sqlite: SELECT _id, 'cust_no' AS field, CAST(cust_no AS REAL) AS val FROM orders WHERE _id <= 15 AND cust_no IS NOT NULL UNION ALL SELECT _id, 'total', total FROM orders WHERE _id <= 15 AND total IS NOT NULL
SELECT _id, field, val FROM orders UNPIVOT (val FOR field IN (cust_no, total)) AS u WHERE _id <= 15;

-- @name: unpivot_of_integer_and_bigint
-- @departure: SQLite has no UNPIVOT
-- @sqlite: SELECT _id, 'n' AS field, _id AS val FROM orders WHERE _id <= 10 UNION ALL SELECT _id, 'big', _id * 10000000000 FROM orders WHERE _id <= 10
SELECT _id, field, val FROM (SELECT _id, CAST(_id AS INTEGER) AS n, CAST(_id AS BIGINT) * 10000000000 AS big FROM orders WHERE _id <= 10) AS d UNPIVOT (val FOR field IN (n, big)) AS u;

-- @name: unpivot_of_mixed_types_summed
-- @departure: SQLite has no UNPIVOT
-- @sqlite: SELECT SUM(v), COUNT(*) FROM (SELECT CAST(age AS REAL) AS v FROM customers WHERE age IS NOT NULL UNION ALL SELECT balance FROM customers WHERE balance IS NOT NULL)
SELECT SUM(val), COUNT(*) FROM customers UNPIVOT (val FOR field IN (age, balance)) AS u;

-- @name: left_join_over_unpivot_equality
-- @departure: SQLite has no UNPIVOT
-- @sqlite: SELECT c.cust_no, u.field, u.val FROM customers c LEFT JOIN (SELECT cust_no, 'status' AS field, status AS val FROM orders WHERE status IS NOT NULL AND _id <= 40 UNION ALL SELECT cust_no, 'coupon', coupon FROM orders WHERE coupon IS NOT NULL AND _id <= 40) u ON u.cust_no = c.cust_no WHERE c.cust_no < 20
SELECT c.cust_no, u.field, u.val FROM customers c LEFT JOIN (SELECT _id, cust_no, status, coupon FROM orders WHERE _id <= 40) AS d UNPIVOT (val FOR field IN (status, coupon)) AS u ON u.cust_no = c.cust_no WHERE c.cust_no < 20;

-- @name: left_join_over_unpivot_inequality
-- @departure: SQLite has no UNPIVOT
-- @sqlite: SELECT c.cust_no, COUNT(u.val) FROM customers c LEFT JOIN (SELECT cust_no, status AS val FROM orders WHERE status IS NOT NULL AND _id <= 30 UNION ALL SELECT cust_no, shipping_method FROM orders WHERE shipping_method IS NOT NULL AND _id <= 30) u ON u.cust_no > c.cust_no + 280 WHERE c.cust_no < 10 GROUP BY c.cust_no
SELECT c.cust_no, COUNT(u.val) FROM customers c LEFT JOIN (SELECT _id, cust_no, status, shipping_method FROM orders WHERE _id <= 30) AS d UNPIVOT (val FOR field IN (status, shipping_method)) AS u ON u.cust_no > c.cust_no + 280 WHERE c.cust_no < 10 GROUP BY c.cust_no;
