-- Aggregates without and with GROUP BY, HAVING, DISTINCT aggregates, NULLs
-- skipped and empty inputs. The engine computes them all itself; none is
-- passed to the data store yet.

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
-- @pending: the engine has no grouped aggregation yet
SELECT status, COUNT(*) AS n FROM orders GROUP BY status;

-- @name: group_by_nullable
-- @pending-no-passdown: the engine has no grouped aggregation yet
SELECT age, COUNT(*) AS n FROM customers GROUP BY age;

-- @name: group_by_two_columns
-- @pending: the engine has no grouped aggregation yet
SELECT status, shipping_method, COUNT(*), MIN(_id) FROM orders GROUP BY status, shipping_method;

-- @name: group_by_virtual_table
-- @pending: the engine has no grouped aggregation yet
SELECT _id, SUM(qty) AS items, COUNT(*) AS lines FROM orders_items GROUP BY _id;

-- @name: group_by_count_distinct
-- @pending: the engine has no grouped aggregation yet
SELECT status, COUNT(DISTINCT shipping_method) FROM orders GROUP BY status;

-- @name: group_by_ordered
-- @pending: the engine has no grouped aggregation yet
SELECT status, COUNT(*) AS n FROM orders GROUP BY status ORDER BY n DESC, status;

-- @name: group_by_having
-- @pending: the engine has no grouped aggregation yet
SELECT status, COUNT(*) AS n FROM orders GROUP BY status HAVING COUNT(*) > 50;

-- @name: group_by_having_other_aggregate
-- @pending: the engine has no grouped aggregation yet
SELECT address_city FROM customers GROUP BY address_city HAVING MAX(age) >= 60;

-- ---------------------------------------------------------------- refused

-- A column that holds several types is text: it has no sum.
-- @name: agg_sum_of_text_refused
-- @error: 42000
SELECT SUM(score) FROM customers;
