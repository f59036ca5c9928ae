-- Text grouping keys and character MIN and MAX on every aggregation path:
-- each group shows its own text; the extremes are whole values; NULL keys
-- form one group and NULL values are skipped.

-- @name: text_key_many_groups
SELECT name, COUNT(*), MIN(cust_no), MAX(cust_no) FROM customers GROUP BY name;

-- @name: text_key_with_text_extremes
SELECT status, MIN(shipping_address_city), MAX(shipping_address_city), MIN(shipping_method), MAX(shipping_method) FROM orders GROUP BY status;

-- @name: text_and_number_keys
SELECT shipping_method, cust_no, COUNT(*), MAX(status) FROM orders WHERE cust_no < 60 GROUP BY shipping_method, cust_no;

-- @name: text_key_nulls_and_extremes
SELECT coupon, COUNT(*), MIN(status), MAX(status), COUNT(coupon) FROM orders GROUP BY coupon;

-- @name: text_extremes_by_number_key
SELECT cust_no, MIN(status), MAX(shipping_address_city), COUNT(*) FROM orders GROUP BY cust_no;

-- @name: text_extremes_of_expressions
SELECT address_city, MAX(name || '!'), MIN('<' || name), MAX(status_text) FROM (SELECT address_city, name, CAST(cust_no AS VARCHAR(10)) AS status_text FROM customers) AS c GROUP BY address_city;

-- @name: text_key_expression
SELECT UPPER(status) AS u, COUNT(*), MAX(shipping_method) FROM orders GROUP BY UPPER(status);

-- @name: text_extremes_having_and_order
SELECT address_city, MAX(name) FROM customers GROUP BY address_city HAVING MAX(name) > 'M' ORDER BY MAX(name) DESC, address_city;

-- @name: text_extremes_of_array_rows
SELECT sku, COUNT(*), MIN(options_color), MAX(options_color) FROM orders_items GROUP BY sku;

-- @name: text_key_with_distinct_aggregate
SELECT shipping_method, COUNT(DISTINCT status), MAX(status) FROM orders GROUP BY shipping_method;

-- @name: text_extremes_without_groups
SELECT MIN(name), MAX(name), MIN(address_city), MAX(address_city) FROM customers;

-- @name: text_extremes_over_join
SELECT c.address_city, MAX(o.status), MIN(o.shipping_method), COUNT(*) FROM customers c JOIN orders o ON o.cust_no = c.cust_no WHERE c.cust_no < 100 GROUP BY c.address_city;

-- @name: text_key_of_no_rows
SELECT name, MAX(address_city) FROM customers WHERE cust_no < 0 GROUP BY name;
