-- ORDER BY (keys, directions, positions, aliases, expressions, keys the
-- select list does not show) and DISTINCT, alone and under an ORDER BY.
-- NULLs sort first ascending on both sides. Where the keys leave ties, the
-- entry orders on a unique column last, or names the columns whose order
-- counts.

-- ---------------------------------------------------------------- ORDER BY

-- @name: order_int_asc
SELECT cust_no, name FROM customers ORDER BY cust_no;

-- @name: order_int_desc
SELECT cust_no, age FROM customers ORDER BY cust_no DESC;

-- @name: order_nullable_then_key
SELECT cust_no, age FROM customers ORDER BY age, cust_no;

-- @name: order_nullable_desc
SELECT cust_no, age FROM customers ORDER BY age DESC, cust_no DESC;

-- @name: order_text_then_key
SELECT _id, status FROM orders ORDER BY status, _id DESC;

-- @name: order_double
SELECT cust_no, address_geo_lat FROM customers ORDER BY address_geo_lat DESC, cust_no;

-- A column of several types, read as text.
-- @name: order_mixed_type_column
SELECT cust_no, score FROM customers ORDER BY score DESC, cust_no;

-- @name: order_bigint
SELECT cust_no, visits FROM customers ORDER BY visits, cust_no;

-- @name: order_hidden_key
SELECT cust_no FROM customers ORDER BY age DESC, cust_no;

-- @name: order_hidden_key_ties
-- @order-keys: 2
SELECT _id, status FROM orders ORDER BY status;

-- @name: order_by_position
SELECT cust_no, age FROM customers ORDER BY 2 DESC, 1;

-- @name: order_by_alias
SELECT cust_no AS n, age AS years FROM customers WHERE cust_no < 40 ORDER BY years, n DESC;

-- @name: order_by_expression
SELECT cust_no, age FROM customers ORDER BY age - cust_no, cust_no;

-- @name: order_by_negated
SELECT cust_no FROM customers WHERE cust_no < 30 ORDER BY -cust_no;

-- @name: order_with_where
SELECT _id, total FROM orders WHERE status = 'paid' ORDER BY total DESC, _id;

-- @name: order_with_parameter
-- @params: [150]
SELECT cust_no, name FROM customers WHERE cust_no > ? ORDER BY name, cust_no;

-- @name: order_virtual_table
SELECT _id, orders_items_dim1_idx, qty FROM orders_items ORDER BY qty DESC, _id, orders_items_dim1_idx;

-- @name: order_nested_field
SELECT cust_no, address_city FROM customers ORDER BY address_city, cust_no;

-- @name: order_star
SELECT * FROM orders ORDER BY _id DESC;

-- ---------------------------------------------------------------- DISTINCT

-- @name: distinct_text
SELECT DISTINCT status FROM orders;

-- @name: distinct_nullable
SELECT DISTINCT age FROM customers;

-- @name: distinct_two_columns
SELECT DISTINCT status, shipping_method FROM orders;

-- @name: distinct_virtual_table
SELECT DISTINCT qty FROM orders_items;

-- @name: distinct_expression
SELECT DISTINCT qty * 2 AS twice FROM orders_items WHERE qty > 3;

-- @name: distinct_with_where
SELECT DISTINCT status FROM orders WHERE total > 1000;

-- @name: distinct_ordered
SELECT DISTINCT status FROM orders ORDER BY status DESC;

-- @name: distinct_ordered_second_column
SELECT DISTINCT status, shipping_method FROM orders ORDER BY shipping_method, status;

-- @name: distinct_nullable_ordered_desc
SELECT DISTINCT age FROM customers ORDER BY age DESC;

-- @name: distinct_all_rows
SELECT DISTINCT cust_no, name FROM customers WHERE cust_no < 50 ORDER BY 1;
