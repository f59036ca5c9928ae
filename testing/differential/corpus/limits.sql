-- TOP and LIMIT over an ORDER BY (the top-N sort), with counts, skips and
-- parameters. SQLite has no TOP: its side uses LIMIT.

-- @name: top_ordered
-- @departure: SQLite has no TOP
-- @sqlite: SELECT cust_no, name FROM customers ORDER BY cust_no DESC LIMIT 5
SELECT TOP 5 cust_no, name FROM customers ORDER BY cust_no DESC;

-- @name: top_zero
-- @departure: SQLite has no TOP
-- @sqlite: SELECT cust_no FROM customers LIMIT 0
SELECT TOP 0 cust_no FROM customers;

-- @name: top_more_than_rows
-- @departure: SQLite has no TOP
-- @sqlite: SELECT _id FROM orders WHERE _id < 4 ORDER BY _id LIMIT 10
SELECT TOP 10 _id FROM orders WHERE _id < 4 ORDER BY _id;

-- @name: limit_ordered
SELECT _id, total FROM orders ORDER BY total DESC, _id LIMIT 3;

-- @name: limit_with_skip
SELECT cust_no FROM customers ORDER BY cust_no LIMIT 2, 3;

-- @name: limit_after_distinct
SELECT DISTINCT status FROM orders ORDER BY status LIMIT 2;

-- @name: top_parameter
-- @params: [4]
-- @departure: SQLite has no TOP
-- @sqlite: SELECT cust_no, age FROM customers WHERE age IS NOT NULL ORDER BY age DESC, cust_no LIMIT ?
SELECT TOP ? cust_no, age FROM customers WHERE age IS NOT NULL ORDER BY age DESC, cust_no;

-- @name: limit_virtual_table
SELECT _id, orders_items_dim1_idx, price FROM orders_items ORDER BY price DESC, _id, orders_items_dim1_idx LIMIT 5;

-- @name: limit_hidden_key
SELECT name FROM customers ORDER BY visits DESC, cust_no LIMIT 4;

-- @name: limit_skip_past_the_end
SELECT cust_no FROM customers ORDER BY cust_no LIMIT 500, 3;

-- @name: limit_after_the_order_of_a_union_refused
-- @error: 42000
SELECT cust_no FROM customers UNION SELECT cust_no FROM orders ORDER BY 1 LIMIT 2;

-- TOP takes no PERCENT: the word after the count is read as a column.
-- @name: top_takes_no_percent
-- @error: 42S22
SELECT TOP 5 PERCENT cust_no FROM customers;
