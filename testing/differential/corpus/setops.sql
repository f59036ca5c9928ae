-- EXCEPT and INTERSECT, with and without ALL: rows compared on every
-- column with NULLs equal, distinct rows from the set forms, counted copies
-- from the ALL forms, empty operands, their precedence among UNION, and the
-- operations under ORDER BY, in sub-queries and with parameters. SQLite has
-- no ALL forms: its side numbers each row's copies (ROW_NUMBER) and applies
-- the set form to the numbered rows, which keeps max(m - n, 0) or min(m, n)
-- copies. SQLite also gives INTERSECT no precedence over UNION and EXCEPT.

-- ---------------------------------------------------------------- set forms

-- @name: except_one_column
SELECT cust_no FROM customers EXCEPT SELECT cust_no FROM orders;

-- @name: except_every_row_matched
SELECT status FROM orders EXCEPT SELECT status FROM orders WHERE total > 100;

-- @name: intersect_one_column
SELECT cust_no FROM orders INTERSECT SELECT cust_no FROM customers WHERE cust_no < 50;

-- @name: except_two_columns_with_nulls
SELECT status, coupon FROM orders EXCEPT SELECT status, coupon FROM orders WHERE _id < 150;

-- @name: intersect_two_columns_with_nulls
SELECT status, coupon FROM orders WHERE _id < 150 INTERSECT SELECT status, coupon FROM orders WHERE _id >= 100;

-- @name: intersect_nullable_numbers
SELECT age FROM customers WHERE cust_no < 100 INTERSECT SELECT age FROM customers WHERE cust_no >= 100;

-- @name: except_empty_right
SELECT shipping_method FROM orders EXCEPT SELECT shipping_method FROM orders WHERE _id < 0;

-- @name: except_empty_left
SELECT shipping_method FROM orders WHERE _id < 0 EXCEPT SELECT shipping_method FROM orders;

-- @name: intersect_empty_right
SELECT status FROM orders INTERSECT SELECT status FROM orders WHERE _id < 0;

-- @name: except_itself
SELECT cust_no, status FROM orders EXCEPT SELECT cust_no, status FROM orders;

-- @name: intersect_integer_with_double
SELECT cust_no FROM customers WHERE cust_no < 20 INTERSECT SELECT CAST(cust_no AS DOUBLE) FROM orders;

-- ---------------------------------------------------------------- ALL forms

-- @name: except_all_one_column
-- @departure: SQLite has no EXCEPT ALL
-- @sqlite: SELECT status FROM (SELECT status, ROW_NUMBER() OVER (PARTITION BY status) AS n FROM orders WHERE _id < 60 \
-- EXCEPT SELECT status, ROW_NUMBER() OVER (PARTITION BY status) AS n FROM orders WHERE _id >= 30 AND _id < 70)
SELECT status FROM orders WHERE _id < 60 EXCEPT ALL SELECT status FROM orders WHERE _id >= 30 AND _id < 70;

-- @name: intersect_all_one_column
-- @departure: SQLite has no INTERSECT ALL
-- @sqlite: SELECT status FROM (SELECT status, ROW_NUMBER() OVER (PARTITION BY status) AS n FROM orders WHERE _id < 60 \
-- INTERSECT SELECT status, ROW_NUMBER() OVER (PARTITION BY status) AS n FROM orders WHERE _id >= 30 AND _id < 70)
SELECT status FROM orders WHERE _id < 60 INTERSECT ALL SELECT status FROM orders WHERE _id >= 30 AND _id < 70;

-- @name: except_all_two_columns_with_nulls
-- @departure: SQLite has no EXCEPT ALL
-- @sqlite: SELECT status, coupon FROM (SELECT status, coupon, ROW_NUMBER() OVER (PARTITION BY status, coupon) AS n \
-- FROM orders EXCEPT SELECT status, coupon, ROW_NUMBER() OVER (PARTITION BY status, coupon) AS n FROM orders WHERE _id < 150)
SELECT status, coupon FROM orders EXCEPT ALL SELECT status, coupon FROM orders WHERE _id < 150;

-- @name: intersect_all_nullable_numbers
-- @departure: SQLite has no INTERSECT ALL
-- @sqlite: SELECT age FROM (SELECT age, ROW_NUMBER() OVER (PARTITION BY age) AS n FROM customers WHERE cust_no < 100 \
-- INTERSECT SELECT age, ROW_NUMBER() OVER (PARTITION BY age) AS n FROM customers WHERE cust_no >= 100)
SELECT age FROM customers WHERE cust_no < 100 INTERSECT ALL SELECT age FROM customers WHERE cust_no >= 100;

-- @name: except_all_empty_right
-- @departure: SQLite has no EXCEPT ALL
-- @sqlite: SELECT shipping_method FROM orders
SELECT shipping_method FROM orders EXCEPT ALL SELECT shipping_method FROM orders WHERE _id < 0;

-- @name: intersect_all_itself
-- @departure: SQLite has no INTERSECT ALL
-- @sqlite: SELECT cust_no, status FROM orders
SELECT cust_no, status FROM orders INTERSECT ALL SELECT cust_no, status FROM orders;

-- ---------------------------------------------------------------- precedence

-- @name: intersect_binds_tighter_than_union
-- @departure: SQLite gives INTERSECT no precedence over UNION
-- @sqlite: SELECT cust_no FROM customers WHERE cust_no < 10 UNION SELECT cust_no FROM \
-- (SELECT cust_no FROM customers WHERE cust_no > 190 INTERSECT SELECT cust_no FROM orders WHERE _id < 100)
SELECT cust_no FROM customers WHERE cust_no < 10 UNION SELECT cust_no FROM customers WHERE cust_no > 190 INTERSECT SELECT cust_no FROM orders WHERE _id < 100;

-- @name: intersect_binds_tighter_than_except
-- @departure: SQLite gives INTERSECT no precedence over EXCEPT
-- @sqlite: SELECT cust_no FROM customers WHERE cust_no < 30 EXCEPT SELECT cust_no FROM \
-- (SELECT cust_no FROM orders WHERE _id < 100 INTERSECT SELECT cust_no FROM customers WHERE cust_no < 15)
SELECT cust_no FROM customers WHERE cust_no < 30 EXCEPT SELECT cust_no FROM orders WHERE _id < 100 INTERSECT SELECT cust_no FROM customers WHERE cust_no < 15;

-- @name: except_then_union_left_to_right
SELECT cust_no FROM customers WHERE cust_no < 30 EXCEPT SELECT cust_no FROM orders UNION SELECT cust_no FROM customers WHERE cust_no = 1;

-- @name: except_left_associative
SELECT cust_no FROM customers WHERE cust_no < 40 EXCEPT SELECT cust_no FROM orders WHERE _id < 60 EXCEPT SELECT cust_no FROM customers WHERE cust_no < 5;

-- @name: union_all_under_except_all
-- @departure: SQLite has no EXCEPT ALL
-- @sqlite: SELECT status FROM (SELECT status, ROW_NUMBER() OVER (PARTITION BY status) AS n FROM \
-- (SELECT status FROM orders WHERE _id < 20 UNION ALL SELECT status FROM orders WHERE _id < 10) \
-- EXCEPT SELECT status, ROW_NUMBER() OVER (PARTITION BY status) AS n FROM orders WHERE _id < 15)
SELECT status FROM orders WHERE _id < 20 UNION ALL SELECT status FROM orders WHERE _id < 10 EXCEPT ALL SELECT status FROM orders WHERE _id < 15;

-- ---------------------------------------------------------------- above and around

-- @name: except_ordered
SELECT cust_no FROM orders EXCEPT SELECT cust_no FROM customers WHERE age > 40 ORDER BY cust_no DESC;

-- @name: intersect_all_ordered_two_keys
-- @departure: SQLite has no INTERSECT ALL
-- @sqlite: SELECT status, shipping_method FROM (SELECT status, shipping_method, ROW_NUMBER() OVER (PARTITION BY status, \
-- shipping_method) AS n FROM orders WHERE _id < 100 INTERSECT SELECT status, shipping_method, ROW_NUMBER() OVER \
-- (PARTITION BY status, shipping_method) AS n FROM orders WHERE _id >= 50) ORDER BY shipping_method DESC, status
SELECT status, shipping_method FROM orders WHERE _id < 100 INTERSECT ALL SELECT status, shipping_method FROM orders WHERE _id >= 50 ORDER BY shipping_method DESC, status;

-- @name: except_in_subquery
SELECT _id FROM orders WHERE cust_no IN (SELECT cust_no FROM customers WHERE cust_no < 30 EXCEPT SELECT cust_no FROM orders WHERE status = 'paid');

-- @name: intersect_in_derived_table
SELECT COUNT(*), MIN(cust_no), MAX(cust_no) FROM (SELECT cust_no FROM orders WHERE total > 50 INTERSECT SELECT cust_no FROM customers WHERE age < 50) AS d;

-- @name: except_correlated
SELECT c.cust_no FROM customers c WHERE c.cust_no < 40 AND EXISTS (SELECT status FROM orders o WHERE o.cust_no = c.cust_no EXCEPT SELECT status FROM orders WHERE status = 'paid');

-- @name: intersect_correlated_right
SELECT c.cust_no FROM customers c WHERE c.cust_no < 40 AND EXISTS (SELECT status FROM orders WHERE _id < 20 INTERSECT SELECT status FROM orders o WHERE o.cust_no = c.cust_no);

-- @name: except_all_counted_per_outer_row
-- @departure: SQLite has no EXCEPT ALL
-- @sqlite: SELECT c.cust_no, (SELECT COUNT(*) FROM (SELECT status, ROW_NUMBER() OVER (PARTITION BY status) AS n FROM orders o \
-- WHERE o.cust_no = c.cust_no EXCEPT SELECT status, ROW_NUMBER() OVER (PARTITION BY status) AS n FROM orders WHERE _id < 10)) \
-- FROM customers c WHERE c.cust_no < 25
SELECT c.cust_no, (SELECT COUNT(*) FROM (SELECT status FROM orders o WHERE o.cust_no = c.cust_no EXCEPT ALL SELECT status FROM orders WHERE _id < 10) AS d) FROM customers c WHERE c.cust_no < 25;

-- @name: except_with_parameters
-- @params: [40, 'paid']
SELECT cust_no FROM customers WHERE cust_no < ? EXCEPT SELECT cust_no FROM orders WHERE status = ?;

-- @name: set_operation_column_count_mismatch
-- @error: 42000
SELECT cust_no, name FROM customers EXCEPT SELECT cust_no FROM orders;
