-- Equi-joins on keys of every type: ObjectId references shown as text,
-- text, DECIMAL, dates, INTEGER against BIGINT (beyond 2^53 too), several
-- keys at once; inner, left, right and full; NULL keys, duplicates and keys
-- equal only under the collation. ctest runs these once per join algorithm
-- (their names start with "join") and under a small memory limit.

-- ---------------------------------------------------------------- ObjectId

-- @name: join_key_object_id_inner
SELECT o._id, c.cust_no, c.name FROM orders o INNER JOIN customers c ON o.customer_id = c._id;

-- @name: join_key_object_id_left_count
SELECT c.cust_no, COUNT(o._id), SUM(o.total) FROM customers c LEFT OUTER JOIN orders o ON o.customer_id = c._id
GROUP BY c.cust_no;

-- @name: join_key_object_id_right
SELECT c.cust_no, o._id FROM customers c RIGHT OUTER JOIN orders o ON c._id = o.customer_id AND c.cust_no < 50;

-- @name: join_key_object_id_full
SELECT c.cust_no, o._id FROM (SELECT _id, cust_no FROM customers WHERE cust_no < 60) c
FULL OUTER JOIN (SELECT _id, customer_id FROM orders WHERE _id < 90) o ON o.customer_id = c._id;

-- @name: join_key_object_id_items
SELECT c.cust_no, i.sku, i.qty FROM customers c INNER JOIN orders o ON o.customer_id = c._id
INNER JOIN orders_items i ON i._id = o._id WHERE c.cust_no < 40;

-- @name: join_key_object_id_and_number
SELECT COUNT(*), SUM(o._id) FROM orders o INNER JOIN customers c ON o.customer_id = c._id AND o.cust_no = c.cust_no;

-- ---------------------------------------------------------------- text

-- @name: join_key_text_duplicates
SELECT COUNT(*), SUM(a._id), SUM(b._id) FROM orders a INNER JOIN orders b ON a.status = b.status;

-- @name: join_key_text_city_left
SELECT c.cust_no, o._id FROM customers c LEFT OUTER JOIN orders o
ON o.shipping_address_city = c.address_city AND o._id < 25 WHERE c.cust_no < 30;

-- @name: join_key_text_full_null_keys
SELECT a.cust_no, b.cust_no FROM (SELECT cust_no, email FROM customers WHERE cust_no < 80) a
FULL OUTER JOIN (SELECT cust_no, email FROM customers WHERE cust_no > 40 AND cust_no < 120) b ON b.email = a.email;

-- @name: join_key_text_null_never_matches
SELECT COUNT(*) FROM customers a INNER JOIN customers b ON a.notes = b.notes;

-- @name: join_key_text_expression
SELECT a.cust_no, b.cust_no FROM customers a INNER JOIN customers b ON UPPER(a.name) = UPPER(b.name)
WHERE a.cust_no < 50;

-- @name: join_key_text_trailing_blanks
-- @departure: SQLite compares text without padding: the engine's comparison pads the shorter text with blanks
-- @sqlite: SELECT a.cust_no, b.cust_no FROM customers a INNER JOIN customers b ON rtrim(a.name || '  ') = rtrim(b.name) WHERE a.cust_no < 70
SELECT a.cust_no, b.cust_no FROM customers a INNER JOIN customers b ON a.name || '  ' = b.name WHERE a.cust_no < 70;

-- @name: join_key_text_trailing_blanks_outer
-- @departure: SQLite compares text without padding: the engine's comparison pads the shorter text with blanks
-- @sqlite: SELECT a.cust_no, b.cust_no FROM customers a LEFT OUTER JOIN customers b ON rtrim(a.address_city || ' ') = rtrim(b.address_city) AND b.cust_no < 15 WHERE a.cust_no < 40
SELECT a.cust_no, b.cust_no FROM customers a LEFT OUTER JOIN customers b
ON a.address_city || ' ' = b.address_city AND b.cust_no < 15 WHERE a.cust_no < 40;

-- ---------------------------------------------------------------- DECIMAL

-- @name: join_key_decimal_self
SELECT i._id, i.orders_items_dim1_idx, j._id, j.orders_items_dim1_idx FROM orders_items i
INNER JOIN orders_items j ON i.price = j.price;

-- @name: join_key_decimal_duplicates
SELECT COUNT(*), SUM(i._id), SUM(j.qty) FROM orders_items i
INNER JOIN orders_items j ON FLOOR(i.price / 10) = FLOOR(j.price / 10) AND i._id < j._id;

-- @name: join_key_decimal_against_integer
SELECT COUNT(*), SUM(i.qty) FROM orders_items i INNER JOIN orders_items j ON i.price = j.qty;

-- @name: join_key_decimal_left
SELECT c.cust_no, d.cust_no FROM customers c LEFT OUTER JOIN customers d
ON FLOOR(c.lifetime_value / 10000000) = FLOOR(d.lifetime_value / 10000000) AND d.cust_no < 10 WHERE c.cust_no < 30;

-- ---------------------------------------------------------------- dates

-- @name: join_key_date_cast
-- @departure: SQLite has no DATE type: its CAST keeps the year alone, date() gives the day
-- @sqlite: SELECT COUNT(*), SUM(c.cust_no), SUM(o._id) FROM customers c INNER JOIN orders o ON date(c.created) = date(o.placed)
SELECT COUNT(*), SUM(c.cust_no), SUM(o._id) FROM customers c INNER JOIN orders o
ON CAST(c.created AS DATE) = CAST(o.placed AS DATE);

-- @name: join_key_timestamp_full
SELECT a.cust_no, b.cust_no FROM (SELECT cust_no, created FROM customers WHERE cust_no < 50) a
FULL OUTER JOIN (SELECT cust_no, created FROM customers WHERE cust_no > 25 AND cust_no < 75) b ON b.created = a.created;

-- ---------------------------------------------------------------- mixed numbers

-- @name: join_key_integer_bigint_left
SELECT a.cust_no, b.cust_no FROM customers a LEFT OUTER JOIN customers b ON b.visits - 8589934592 = a.cust_no * 1
WHERE a.cust_no < 50;

-- @name: join_key_bigint_beyond_double
SELECT COUNT(*) FROM customers a INNER JOIN customers b ON a.visits * 1048576 + 1 = b.visits * 1048576;

-- @name: join_key_bigint_beyond_double_equal
SELECT COUNT(*), SUM(a.cust_no) FROM customers a INNER JOIN customers b
ON a.visits * 1048576 + a.cust_no = b.visits * 1048576 + b.cust_no;

-- @name: join_key_integer_double
SELECT COUNT(*), SUM(o._id) FROM orders o INNER JOIN orders_items i ON o.total = i.qty;

-- ---------------------------------------------------------------- rescans

-- A join in a correlated sub-query reads nothing of the outer row: it is
-- joined once and replayed for the other outer rows.

-- @name: join_key_correlated_exists
SELECT c.cust_no FROM customers c WHERE c.cust_no < 40 AND EXISTS (SELECT 1 FROM orders o
INNER JOIN orders_items i ON i._id = o._id WHERE o.customer_id = c._id AND i.qty > 3);

-- @name: join_key_correlated_count
SELECT c.cust_no, (SELECT COUNT(*) FROM orders o INNER JOIN customers d ON d._id = o.customer_id
WHERE d.cust_no = c.cust_no) FROM customers c WHERE c.cust_no < 30;

-- @name: join_key_correlated_outer_count
SELECT c.cust_no, (SELECT COUNT(o._id) FROM customers d LEFT OUTER JOIN orders o ON o.customer_id = d._id
WHERE d.cust_no = c.cust_no + 1) FROM customers c WHERE c.cust_no < 30;
