-- Aggregates without and with GROUP BY, HAVING, DISTINCT aggregates, NULLs
-- skipped and empty inputs. SQLite has no standard deviation or variance:
-- the harness gives it STDDEV, STDDEV_POP, VAR and VAR_POP of its own.

-- ---------------------------------------------------------------- whole table

-- @name: agg_count_star
SELECT COUNT(*) FROM customers;

-- @name: agg_count_column_skips_nulls
SELECT COUNT(age), COUNT(*) FROM customers;

-- @name: agg_count_distinct
SELECT COUNT(DISTINCT status) AS n FROM orders;

-- @name: agg_min_max
SELECT MIN(cust_no), MAX(cust_no), MIN(age), MAX(age) FROM customers;

-- @name: agg_sum_avg_double
SELECT SUM(address_geo_lat), AVG(address_geo_lat) FROM customers;

-- @name: agg_sum_virtual_table
SELECT SUM(qty), MAX(price) FROM orders_items;

-- @name: agg_with_where
SELECT COUNT(*), MAX(total) FROM orders WHERE status = 'paid';

-- @name: agg_empty_input
SELECT COUNT(*), SUM(qty), MAX(qty) FROM orders_items WHERE qty > 1000000;

-- ---------------------------------------------------------------- GROUP BY

-- @name: agg_over_join
SELECT COUNT(*), SUM(i.qty) FROM orders o JOIN orders_items i ON i._id = o._id WHERE o.status = 'paid';

-- @name: agg_having_scalar
SELECT COUNT(*) FROM orders HAVING COUNT(*) > 5;

-- @name: group_by_text
SELECT status, COUNT(*) AS n FROM orders GROUP BY status;

-- @name: group_by_nullable
SELECT age, COUNT(*) AS n FROM customers GROUP BY age;

-- @name: group_by_two_columns
SELECT status, shipping_method, COUNT(*), MIN(_id) FROM orders GROUP BY status, shipping_method;

-- @name: group_by_virtual_table
SELECT _id, SUM(qty) AS items, COUNT(*) AS lines FROM orders_items GROUP BY _id;

-- @name: group_by_count_distinct
SELECT status, COUNT(DISTINCT shipping_method) FROM orders GROUP BY status;

-- @name: group_by_ordered
SELECT status, COUNT(*) AS n FROM orders GROUP BY status ORDER BY n DESC, status;

-- @name: group_by_having
SELECT status, COUNT(*) AS n FROM orders GROUP BY status HAVING COUNT(*) > 50;

-- @name: group_by_having_other_aggregate
SELECT address_city FROM customers GROUP BY address_city HAVING MAX(age) >= 60;

-- ---------------------------------------------------------------- every aggregate per group

-- @name: group_all_functions_integer
SELECT status, COUNT(*), COUNT(cust_no), COUNT(DISTINCT cust_no), SUM(cust_no), AVG(cust_no), MIN(cust_no),
       MAX(cust_no) FROM orders GROUP BY status;

-- @name: group_all_functions_double
SELECT shipping_method, COUNT(total), SUM(total), AVG(total), MIN(total), MAX(total), STDDEV(total),
       STDDEV_POP(total), VAR(total), VAR_POP(total) FROM orders GROUP BY shipping_method;

-- @name: group_spread_integer
SELECT options_color, STDDEV(qty), STDDEV_POP(qty), VAR(qty), VAR_POP(qty) FROM orders_items GROUP BY options_color;

-- @name: group_distinct_aggregates
SELECT kind, COUNT(DISTINCT events_flags), SUM(DISTINCT events_flags), AVG(DISTINCT events_flags),
       STDDEV(DISTINCT events_flags), VAR_POP(DISTINCT events_flags)
FROM events_flags f JOIN events e ON e._id = f._id GROUP BY kind;

-- @name: group_double_distinct
SELECT kind, COUNT(DISTINCT value), SUM(DISTINCT value), MAX(value) - MIN(value) FROM events GROUP BY kind;

-- Groups of one value: no sample spread, a population spread of 0.
-- @name: group_spread_of_one_value
SELECT _id, STDDEV(total), VAR(total), STDDEV_POP(total), VAR_POP(total) FROM orders WHERE _id < 20 GROUP BY _id;

-- ---------------------------------------------------------------- NULL keys and NULL values

-- @name: group_null_key_aggregates
SELECT address_city, COUNT(*), COUNT(age), SUM(age), MIN(age), MAX(age), AVG(balance), STDDEV(age)
FROM customers GROUP BY address_city;

-- The group of NULL ages sums, averages and spreads to NULL and counts 0.
-- @name: group_sum_of_nulls_is_null
SELECT age, COUNT(*), COUNT(age), SUM(age), AVG(age), MIN(age), VAR_POP(age) FROM customers GROUP BY age;

-- @name: group_null_key_text
SELECT coupon, COUNT(*), SUM(total) FROM orders GROUP BY coupon;

-- ---------------------------------------------------------------- keys

-- @name: group_key_expression
SELECT cust_no + 1, COUNT(*), SUM(total) FROM orders GROUP BY cust_no + 1;

-- @name: group_key_text_expression
SELECT UPPER(shipping_method), COUNT(*) FROM orders GROUP BY UPPER(shipping_method);

-- @name: group_key_not_selected
SELECT COUNT(*), SUM(qty), MAX(price) FROM orders_items GROUP BY options_color;

-- @name: group_key_by_position
SELECT status, MIN(total) FROM orders GROUP BY 1;

-- @name: group_key_boolean
SELECT active, COUNT(*), AVG(visits) FROM customers GROUP BY active;

-- @name: group_three_keys
SELECT status, shipping_method, coupon, COUNT(*) FROM orders GROUP BY status, shipping_method, coupon;

-- @name: group_array_table
SELECT kind, COUNT(*), COUNT(DISTINCT _id), MIN(customers_phones_dim1_idx) FROM customers_phones GROUP BY kind;

-- @name: group_with_where
SELECT status, SUM(total), COUNT(*) FROM orders WHERE shipping_method = 'post' GROUP BY status;

-- ---------------------------------------------------------------- above and below the groups

-- @name: group_having_count
SELECT cust_no, COUNT(*) FROM orders GROUP BY cust_no HAVING COUNT(*) > 1;

-- @name: group_having_spread
SELECT options_color, AVG(price) FROM orders_items GROUP BY options_color HAVING STDDEV(qty) > 0 AND COUNT(*) > 100;

-- @name: group_having_key
SELECT status, COUNT(*) FROM orders GROUP BY status HAVING status <> 'new';

-- @name: group_ordered_by_aggregate
SELECT options_color, SUM(qty) AS q FROM orders_items GROUP BY options_color ORDER BY q DESC;

-- @name: group_distinct_over_groups
SELECT DISTINCT COUNT(*) FROM orders GROUP BY cust_no;

-- @name: group_limit
SELECT status, COUNT(*) AS n FROM orders GROUP BY status ORDER BY n DESC, status LIMIT 2;

-- @name: group_top
-- @departure: SQLite has no TOP
-- @sqlite: SELECT shipping_method, MAX(total) FROM orders GROUP BY shipping_method ORDER BY shipping_method LIMIT 1
SELECT TOP 1 shipping_method, MAX(total) FROM orders GROUP BY shipping_method ORDER BY shipping_method;

-- @name: group_over_join
SELECT o.status, COUNT(*), SUM(i.qty), MAX(i.price), AVG(i.qty) FROM orders o JOIN orders_items i ON i._id = o._id
GROUP BY o.status;

-- @name: group_over_outer_join
SELECT c.address_city, COUNT(o._id), SUM(o.total) FROM customers c LEFT OUTER JOIN orders o ON o.cust_no = c.cust_no
GROUP BY c.address_city;

-- ---------------------------------------------------------------- no rows

-- @name: group_empty_input_no_row
SELECT status, COUNT(*) FROM orders WHERE total < -1 GROUP BY status;

-- @name: group_empty_input_count_only
SELECT COUNT(*) FROM orders WHERE total < -1 GROUP BY status;

-- @name: agg_empty_input_spread
SELECT COUNT(*), SUM(total), STDDEV(total), VAR_POP(total) FROM orders WHERE total < -1;

-- ---------------------------------------------------------------- refused

-- A column that holds several types is text: it has no sum.
-- @name: agg_sum_of_text_refused
-- @error: 42000
SELECT SUM(score) FROM customers;

-- MIN and MAX take GUIDs, grouped or not, and COUNT(DISTINCT) counts them.
-- @name: extremes_of_a_guid
-- @departure: SQLite has no GUID type
-- @sqlite: SELECT status, '00000000-0000-0000-0000-00000000000A', '00000000-0000-0000-0000-00000000000A', 1 FROM orders GROUP BY status
SELECT status, MAX({guid '00000000-0000-0000-0000-00000000000a'}), MIN({guid '00000000-0000-0000-0000-00000000000a'}), COUNT(DISTINCT {guid '00000000-0000-0000-0000-00000000000a'}) FROM orders GROUP BY status;
