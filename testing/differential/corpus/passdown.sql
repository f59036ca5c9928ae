-- What the data store computes itself when the pass-down is on: aggregates
-- into a "$group" pipeline (grouping by integers, timestamps and bits; COUNT,
-- SUM, AVG, MIN, MAX), select lists into the fields fetched, joins of a
-- collection with its own array tables into one read. The rows must be the
-- engine's. Grouped queries the engine alone does not compute yet are
-- pending only without the pass-down.

-- ---------------------------------------------------------------- aggregates

-- @name: pd_agg_count_sum_avg
SELECT COUNT(*), COUNT(age), SUM(age), AVG(age), MIN(age), MAX(age) FROM customers;

-- @name: pd_agg_sum_after_count_all_null
SELECT COUNT(age), SUM(age), AVG(age) FROM customers WHERE age IS NULL;

-- @name: pd_agg_min_max_timestamp_bit
SELECT MIN(created), MAX(created), MIN(active), MAX(active) FROM customers;

-- @name: pd_agg_double_and_nested_field
SELECT SUM(total), MIN(total), MAX(total), MIN(address_geo_lat), MAX(address_geo_lon) FROM orders, customers
WHERE orders.cust_no = customers.cust_no AND orders._id < 0;

-- @name: pd_agg_literals
SELECT COUNT(5), SUM(2), SUM(1.5E0), COUNT(*) FROM orders;

-- @name: pd_agg_bigint
SELECT COUNT(visits), SUM(visits), MIN(visits), MAX(visits) FROM customers;

-- @name: pd_agg_empty_input
SELECT COUNT(*), COUNT(age), SUM(age), MAX(age) FROM customers WHERE age > 1000;

-- @name: pd_agg_text_count_only
SELECT COUNT(status), COUNT(coupon), MAX(cust_no) FROM orders;

-- ---------------------------------------------------------------- GROUP BY

-- @name: pd_group_integer
SELECT age, COUNT(*) AS n FROM customers GROUP BY age;

-- @name: pd_group_each_aggregate
SELECT cust_no, COUNT(*), COUNT(total), SUM(total), AVG(total), MIN(total), MAX(total) FROM orders GROUP BY cust_no;

-- @name: pd_group_sum_after_count_keeps_null
SELECT cust_no, COUNT(age), SUM(age), AVG(age) FROM customers GROUP BY cust_no;

-- @name: pd_group_count_twice
SELECT age, COUNT(balance), COUNT(balance) + 1, SUM(balance) FROM customers GROUP BY age;

-- @name: pd_group_two_columns_with_nulls
SELECT age, active, COUNT(*), MAX(cust_no) FROM customers GROUP BY age, active;

-- @name: pd_group_three_columns
SELECT active, age, cust_no, COUNT(*) FROM customers GROUP BY active, age, cust_no;

-- @name: pd_group_bit
SELECT active, COUNT(*), SUM(age), MIN(created) FROM customers GROUP BY active;

-- @name: pd_group_timestamp
SELECT placed, COUNT(*) FROM orders GROUP BY placed;

-- @name: pd_group_no_aggregates
SELECT age FROM customers GROUP BY age;

-- @name: pd_group_ordered
SELECT age, COUNT(*) AS n FROM customers GROUP BY age ORDER BY n DESC, age;

-- @name: pd_group_having
SELECT cust_no, SUM(total) AS s FROM orders GROUP BY cust_no HAVING COUNT(*) > 1;

-- @name: pd_group_expression_over_aggregates
SELECT cust_no, MAX(total) - MIN(total), COUNT(*) * 2 FROM orders GROUP BY cust_no;

-- @name: pd_group_nested
SELECT n, COUNT(*) FROM (SELECT cust_no, COUNT(*) AS n FROM orders GROUP BY cust_no) t GROUP BY n;

-- @name: pd_group_bigint
SELECT seq, COUNT(*), MAX(ts), MIN(value) FROM events GROUP BY seq;

-- ---------------------------------------------------------------- select lists

-- @name: pd_project_columns
SELECT cust_no, age AS years FROM customers;

-- @name: pd_project_expression
SELECT cust_no, age + cust_no, name FROM customers;

-- @name: pd_project_literal_only
SELECT 1 FROM orders;

-- @name: pd_project_array_table
SELECT _id, qty FROM orders_items;

-- @name: pd_project_over_filter
SELECT cust_no, total FROM orders WHERE cust_no > 150;

-- ---------------------------------------------------------------- array-table joins

-- @name: pd_join_array_table
SELECT o._id, o.status, i.qty, i.sku FROM orders o JOIN orders_items i ON i._id = o._id;

-- @name: pd_join_array_table_reversed
SELECT i.orders_items_dim1_idx, o.total FROM orders_items i INNER JOIN orders o ON o._id = i._id;

-- @name: pd_join_with_extra_clause
SELECT o._id, i.qty FROM orders o JOIN orders_items i ON o._id = i._id AND i.qty > 5;

-- @name: pd_join_left_outer_not_passed
SELECT o._id, i.qty FROM orders o LEFT JOIN orders_items i ON o._id = i._id;

-- @name: pd_join_where_on_parent
SELECT o._id, i.qty FROM orders o, orders_items i WHERE o._id = i._id AND o.cust_no < 20;

-- @name: pd_join_nested_array
SELECT e.seq, m.events_matrix_dim1_idx, m.events_matrix FROM events e JOIN events_matrix_dim2 m ON e._id = m._id;

-- @name: pd_join_self_on_id
SELECT a._id, b.total FROM orders a JOIN orders b ON a._id = b._id;

-- @name: pd_join_sibling_arrays_not_passed
SELECT p.kind, t.customers_tags FROM customers_phones p JOIN customers_tags t ON p._id = t._id;

-- @name: pd_join_text_key
SELECT c.cust_no, p.kind, p.number FROM customers c JOIN customers_phones p ON c._id = p._id;

-- @name: pd_join_then_aggregate
SELECT COUNT(*), SUM(i.qty), MAX(o.total) FROM orders o JOIN orders_items i ON i._id = o._id;
