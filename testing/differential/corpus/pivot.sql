-- PIVOT: one row per combination of the source columns the PIVOT does not
-- use, one column per aggregate and IN value (aggregate after aggregate),
-- each aggregate reading only the rows whose FOR columns equal the value;
-- names from the value's alias or text and the aggregate's alias.

-- @name: pivot_sum_per_method
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT status, SUM(CASE WHEN shipping_method = 'post' THEN total END), SUM(CASE WHEN shipping_method = 'courier' THEN total END), SUM(CASE WHEN shipping_method = 'pickup' THEN total END) FROM orders GROUP BY status
SELECT * FROM (SELECT status, shipping_method, total FROM orders) AS o PIVOT (SUM(total) FOR shipping_method IN ('post', 'courier', 'pickup')) AS p;

-- @name: pivot_two_aggregates_named
-- @departure: SQLite has no PIVOT
-- @columns: status, po_n, pi_n, po_m, pi_m
-- @sqlite: SELECT status, COUNT(CASE WHEN shipping_method = 'post' THEN cust_no END), COUNT(CASE WHEN shipping_method = 'pickup' THEN cust_no END), MAX(CASE WHEN shipping_method = 'post' THEN cust_no END), MAX(CASE WHEN shipping_method = 'pickup' THEN cust_no END) FROM orders GROUP BY status
SELECT * FROM (SELECT status, shipping_method, cust_no FROM orders) AS o PIVOT (COUNT(cust_no) AS n, MAX(cust_no) AS m FOR shipping_method IN ('post' AS po, 'pickup' AS pi)) AS p;

-- @name: pivot_two_for_columns
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT shipping_address_city, SUM(CASE WHEN status = 'paid' AND shipping_method = 'post' THEN total END), SUM(CASE WHEN status = 'new' AND shipping_method = 'pickup' THEN total END) FROM orders WHERE cust_no < 30 GROUP BY shipping_address_city
SELECT * FROM (SELECT shipping_address_city, status, shipping_method, total FROM orders WHERE cust_no < 30) AS o PIVOT (SUM(total) FOR (status, shipping_method) IN (('paid', 'post'), ('new', 'pickup'))) AS p;

-- @name: pivot_filtered_and_ordered
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT status, COUNT(CASE WHEN shipping_method = 'post' THEN total END) AS post FROM orders GROUP BY status HAVING status <> 'new' ORDER BY status
SELECT p.status, p.post FROM (SELECT status, shipping_method, total FROM orders) AS o PIVOT (COUNT(total) FOR shipping_method IN ('post')) AS p WHERE p.status <> 'new' ORDER BY p.status;

-- @name: pivot_distinct_sum
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT status, SUM(DISTINCT CASE WHEN shipping_method = 'courier' THEN cust_no END), COUNT(DISTINCT CASE WHEN shipping_method = 'courier' THEN cust_no END) FROM orders GROUP BY status
SELECT * FROM (SELECT status, shipping_method, cust_no FROM orders) AS o PIVOT (SUM(DISTINCT cust_no) AS s, COUNT(DISTINCT cust_no) AS n FOR shipping_method IN ('courier')) AS p;

-- @name: pivot_joined
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT p.cust_no, c.address_city, p.post FROM (SELECT cust_no, SUM(CASE WHEN shipping_method = 'post' THEN total END) AS post FROM orders GROUP BY cust_no) AS p JOIN customers c ON c.cust_no = p.cust_no WHERE p.cust_no < 20
SELECT p.cust_no, c.address_city, p.post FROM (SELECT cust_no, shipping_method, total FROM orders) AS o PIVOT (SUM(total) FOR shipping_method IN ('post')) AS p JOIN customers c ON c.cust_no = p.cust_no WHERE p.cust_no < 20;

-- @name: pivot_grouped_again
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT COUNT(*), MAX(pickup) FROM (SELECT status, COUNT(CASE WHEN shipping_method = 'pickup' THEN _id END) AS pickup FROM orders GROUP BY status)
SELECT COUNT(*), MAX(p.pickup) FROM (SELECT status, shipping_method, _id FROM orders) AS o PIVOT (COUNT(_id) FOR shipping_method IN ('pickup')) AS p;

-- @name: pivot_in_scalar_subquery
-- @departure: SQLite has no PIVOT
-- @sqlite: SELECT c.cust_no, (SELECT MAX(post) FROM (SELECT status, COUNT(CASE WHEN shipping_method = 'post' THEN _id END) AS post FROM orders GROUP BY status)) FROM customers c WHERE c.cust_no < 5
SELECT c.cust_no, (SELECT MAX(p.post) FROM (SELECT status, shipping_method, _id FROM orders) AS o PIVOT (COUNT(_id) FOR shipping_method IN ('post')) AS p) FROM customers c WHERE c.cust_no < 5;

-- @name: pivot_renamed_columns
-- @departure: SQLite has no PIVOT
-- @columns: st, posted, collected
-- @sqlite: SELECT status AS st, MIN(CASE WHEN shipping_method = 'post' THEN total END) AS posted, MIN(CASE WHEN shipping_method = 'pickup' THEN total END) AS collected FROM orders GROUP BY status
SELECT * FROM (SELECT status, shipping_method, total FROM orders) AS o PIVOT (MIN(total) FOR shipping_method IN ('post', 'pickup')) AS p (st, posted, collected);

-- @name: pivot_with_parameter
-- @departure: SQLite has no PIVOT
-- @params: ['new']
-- @sqlite: SELECT status, SUM(CASE WHEN shipping_method = 'post' THEN total END) FROM orders GROUP BY status HAVING status <> ?
SELECT p.status, p.post FROM (SELECT status, shipping_method, total FROM orders) AS o PIVOT (SUM(total) FOR shipping_method IN ('post')) AS p WHERE p.status <> ?;

-- An IN value whose text would give its column no name is refused.
-- @name: pivot_value_of_empty_text
-- @error: 42000
SELECT * FROM (SELECT status, shipping_method, total FROM orders) AS o PIVOT (SUM(total) FOR shipping_method IN ('')) AS p;
