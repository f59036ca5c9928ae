-- Filters over derived tables: the condition moves into the derived table,
-- rewritten over what its select list computes (names, expressions,
-- DISTINCT and ORDER BY inside), and stays above what it may not pass
-- (TOP, GROUP BY, a union); the rows are those of the filter applied on top.

-- @name: derived_filter_on_plain_column
SELECT d.cust_no, d.name FROM (SELECT cust_no, name FROM customers) AS d WHERE d.cust_no < 12;

-- @name: derived_filter_on_renamed_column
SELECT d.n FROM (SELECT cust_no AS n, name FROM customers) AS d WHERE d.n >= 290 AND d.name IS NOT NULL;

-- @name: derived_filter_on_expression
SELECT d.id2 FROM (SELECT _id * 2 AS id2 FROM orders) AS d WHERE d.id2 < 30;

-- @name: derived_filter_nested
SELECT b.k FROM (SELECT a.k FROM (SELECT cust_no AS k FROM customers) AS a WHERE a.k > 5) AS b WHERE b.k < 15;

-- @name: derived_filter_over_distinct
SELECT d.status FROM (SELECT DISTINCT status, shipping_method FROM orders) AS d WHERE d.shipping_method = 'post';

-- @name: derived_filter_over_text
SELECT d._id, d.status FROM (SELECT _id, status FROM orders) AS d WHERE d.status = 'paid' AND d._id < 40;

-- @name: derived_filter_or_and_not
SELECT d.cust_no FROM (SELECT cust_no, age FROM customers) AS d WHERE NOT (d.age > 30) OR d.cust_no = 3;

-- @name: derived_filter_null_test
SELECT d.cust_no FROM (SELECT cust_no, age FROM customers) AS d WHERE d.age IS NULL;

-- @name: derived_filter_in_list
SELECT d._id FROM (SELECT _id, cust_no FROM orders) AS d WHERE d.cust_no IN (1, 2, 3, 4);

-- @name: derived_filter_over_top
SELECT d._id FROM (SELECT _id FROM orders ORDER BY _id LIMIT 10) AS d WHERE d._id > 5 ORDER BY d._id;

-- @name: derived_filter_over_group
SELECT d.status, d.n FROM (SELECT status, COUNT(*) AS n FROM orders GROUP BY status) AS d WHERE d.status <> 'new';

-- @name: derived_filter_over_union
SELECT d.k FROM (SELECT cust_no AS k FROM customers UNION ALL SELECT cust_no AS k FROM orders) AS d WHERE d.k = 7;

-- @name: derived_filter_with_parameter
-- @params: [10]
SELECT d.cust_no FROM (SELECT cust_no FROM customers) AS d WHERE d.cust_no < ?;

-- @name: derived_filter_correlated
SELECT c.cust_no FROM customers c WHERE c.cust_no < 30 AND EXISTS (SELECT 1 FROM (SELECT cust_no, total FROM orders) AS d WHERE d.cust_no = c.cust_no AND d.total > 100);

-- @name: derived_filter_over_join
SELECT d.cust_no, d._id FROM (SELECT c.cust_no, o._id FROM customers c JOIN orders o ON o.cust_no = c.cust_no) AS d WHERE d.cust_no < 6;

-- @name: derived_filter_ordered
SELECT d.cust_no FROM (SELECT cust_no, name FROM customers) AS d WHERE d.cust_no BETWEEN 20 AND 30 ORDER BY d.name, d.cust_no;
