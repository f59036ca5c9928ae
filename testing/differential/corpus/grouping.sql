-- GROUP BY in combination: unions of groups, keys of every kind (CASE,
-- timestamps, doubles, decimals, array elements), aggregates of expressions,
-- text extremes, HAVING with IN and OR, ORDER BY an aggregate not shown,
-- joins and cross joins below the groups.

-- @name: grp_union_all
SELECT status, COUNT(*) FROM orders GROUP BY status UNION ALL SELECT shipping_method, COUNT(*) FROM orders GROUP BY shipping_method;

-- @name: grp_union
SELECT status FROM orders GROUP BY status UNION SELECT status FROM orders WHERE total > 100 GROUP BY status;

-- @name: grp_case_key
SELECT CASE WHEN total > 1000 THEN 'big' ELSE 'small' END, COUNT(*), SUM(total) FROM orders GROUP BY CASE WHEN total > 1000 THEN 'big' ELSE 'small' END;

-- @name: grp_sum_product
SELECT options_color, SUM(qty * price), MAX(qty * price) FROM orders_items GROUP BY options_color;

-- @name: grp_text_extremes
SELECT status, MIN(shipping_address_city), MAX(customer_id), COUNT(DISTINCT shipping_address_city) FROM orders GROUP BY status;

-- @name: grp_having_or_in
SELECT status, COUNT(*) FROM orders GROUP BY status HAVING COUNT(*) IN (47, 50) OR MIN(total) < 30;

-- @name: grp_two_expr_keys
SELECT cust_no + 0, status, COUNT(*) FROM orders WHERE cust_no < 30 GROUP BY cust_no + 0, status;

-- @name: grp_avg_distinct
SELECT shipping_method, AVG(DISTINCT cust_no), SUM(DISTINCT cust_no) FROM orders GROUP BY shipping_method;

-- @name: grp_group_in_where_in
SELECT status, COUNT(*) FROM orders WHERE shipping_method IN ('post', 'pickup') AND total BETWEEN 100 AND 3000 GROUP BY status;

-- @name: grp_count_distinct_two
SELECT c.address_city, COUNT(DISTINCT o.status), COUNT(DISTINCT o.shipping_method), COUNT(o._id) FROM customers c JOIN orders o ON o.cust_no = c.cust_no GROUP BY c.address_city;

-- @name: grp_group_timestamp
SELECT placed, COUNT(*) FROM orders WHERE cust_no < 40 GROUP BY placed;

-- @name: grp_group_double_key
SELECT total, COUNT(*) FROM orders WHERE total < 500 GROUP BY total;

-- @name: grp_group_decimal_key
SELECT price, COUNT(*) FROM orders_items WHERE price < 50 GROUP BY price;

-- @name: grp_nested_array_group
SELECT f.events_flags, COUNT(*), SUM(e.value) FROM events e JOIN events_flags f ON f._id = e._id GROUP BY f.events_flags;

-- @name: grp_agg_in_order_not_selected
SELECT status FROM orders GROUP BY status ORDER BY SUM(total) DESC;

-- @name: grp_group_by_ordinal_two
SELECT shipping_method, status, COUNT(*) FROM orders GROUP BY 2, 1;

-- @name: grp_cross_join_group
SELECT e.kind, COUNT(*) FROM events e, customers_phones p WHERE p.kind = 'home' AND e.seq < 10 GROUP BY e.kind;
