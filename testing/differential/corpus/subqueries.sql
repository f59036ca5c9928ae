-- Sub-queries: scalar sub-queries as values and in conditions, uncorrelated
-- and correlated (nested too); EXISTS, IN and quantified comparisons over a
-- sub-query. SQLite picks the first row of a scalar sub-query that has
-- several; the standard refuses it (21000).

-- ---------------------------------------------------------------- scalar

-- @name: scalar_uncorrelated
SELECT cust_no, (SELECT name FROM customers WHERE cust_no = 1) AS first_name FROM customers WHERE cust_no <= 3;

-- @name: scalar_without_a_row_is_null
SELECT cust_no, (SELECT name FROM customers WHERE cust_no = 100000) AS nobody FROM customers WHERE cust_no <= 2;

-- @name: scalar_in_where
SELECT _id FROM orders WHERE status = (SELECT status FROM orders WHERE _id = 1);

-- @name: scalar_correlated_in_select_list
SELECT o._id, (SELECT c.name FROM customers c WHERE c.cust_no = o.cust_no) AS who FROM orders o WHERE o._id <= 20;

-- @name: scalar_correlated_in_where
SELECT o._id FROM orders o WHERE o.shipping_address_city = (SELECT c.address_city FROM customers c WHERE c.cust_no = o.cust_no);

-- @name: scalar_correlated_nested
SELECT i._id, i.sku, (SELECT (SELECT c.name FROM customers c WHERE c.cust_no = o.cust_no) FROM orders o WHERE o._id = i._id) AS who FROM orders_items i WHERE i._id <= 10;

-- @name: scalar_two_rows
-- @error: 21000
SELECT cust_no, (SELECT _id FROM orders WHERE status = 'paid') AS one FROM customers WHERE cust_no = 1;

-- @name: scalar_correlated_two_rows
-- @error: 21000
SELECT c.cust_no, (SELECT o._id FROM orders o WHERE o.cust_no = c.cust_no) AS one FROM customers c;

-- ---------------------------------------------------------------- EXISTS

-- @name: exists_correlated
SELECT c.cust_no FROM customers c WHERE EXISTS (SELECT o._id FROM orders o WHERE o.cust_no = c.cust_no AND o.status = 'new');

-- @name: not_exists_correlated
SELECT c.cust_no FROM customers c WHERE NOT EXISTS (SELECT * FROM orders o WHERE o.cust_no = c.cust_no);

-- @name: exists_uncorrelated
SELECT cust_no FROM customers WHERE cust_no < 4 AND EXISTS (SELECT * FROM orders WHERE status = 'paid');

-- @name: exists_uncorrelated_empty
SELECT cust_no FROM customers WHERE EXISTS (SELECT * FROM orders WHERE status = 'lost');

-- ---------------------------------------------------------------- IN (sub-query)

-- @name: in_subquery
SELECT cust_no, name FROM customers WHERE cust_no IN (SELECT cust_no FROM orders WHERE status = 'cancelled');

-- @name: not_in_subquery
SELECT cust_no FROM customers WHERE cust_no NOT IN (SELECT cust_no FROM orders);

-- @name: in_subquery_correlated
SELECT o._id FROM orders o WHERE o._id IN (SELECT i._id FROM orders_items i WHERE i._id = o._id AND i.qty > 3);

-- A NULL in the list makes NOT IN unknown for every value not in it.
-- @name: not_in_subquery_with_null
SELECT cust_no FROM customers WHERE age NOT IN (SELECT age FROM customers);

-- A NULL value is unknown IN a list without it, and NOT IN too.
-- @name: in_subquery_null_on_the_left
SELECT cust_no FROM customers WHERE age IN (SELECT age FROM customers WHERE cust_no < 20);

-- @name: not_in_subquery_null_on_the_left
SELECT cust_no FROM customers WHERE age NOT IN (SELECT age FROM customers WHERE cust_no < 20 AND age IS NOT NULL);

-- @name: not_in_subquery_nulls_on_both_sides
SELECT _id FROM orders WHERE coupon NOT IN (SELECT coupon FROM orders WHERE _id < 30);

-- @name: not_not_in_subquery_with_null
SELECT cust_no FROM customers WHERE NOT (age NOT IN (SELECT age FROM customers WHERE cust_no < 30));

-- Over no row IN is false and NOT IN true, for a NULL value too.
-- @name: in_empty_subquery
SELECT cust_no FROM customers WHERE age IN (SELECT age FROM customers WHERE cust_no < 0);

-- @name: not_in_empty_subquery
SELECT cust_no FROM customers WHERE age NOT IN (SELECT age FROM customers WHERE cust_no < 0);

-- @name: in_subquery_over_a_derived_table
SELECT cust_no FROM customers WHERE cust_no IN (SELECT d.cust_no FROM (SELECT cust_no FROM orders WHERE status = 'paid') d);

-- ---------------------------------------------------------------- quantified

-- SQLite has no quantified comparisons: ALL is a NOT EXISTS of a row that
-- fails the comparison, ANY an EXISTS of one that passes it (the columns
-- compared hold no NULL where these queries read them).

-- @name: greater_than_all
-- @departure: SQLite has no quantified comparisons
-- @sqlite: SELECT o._id, o.total FROM orders o WHERE NOT EXISTS (SELECT 1 FROM orders n WHERE n.status = 'new' AND NOT (o.total > n.total))
SELECT _id, total FROM orders WHERE total > ALL (SELECT total FROM orders WHERE status = 'new');

-- @name: less_than_any
-- @departure: SQLite has no quantified comparisons
-- @sqlite: SELECT c.cust_no FROM customers c WHERE EXISTS (SELECT 1 FROM customers z WHERE z.address_city = 'Zürich' AND c.age < z.age)
SELECT cust_no FROM customers WHERE age < ANY (SELECT age FROM customers WHERE address_city = 'Zürich');

-- @name: equals_any_correlated
-- @departure: SQLite has no quantified comparisons
-- @sqlite: SELECT c.cust_no FROM customers c WHERE EXISTS (SELECT 1 FROM orders o WHERE o.cust_no = c.cust_no AND c.address_city = o.shipping_address_city)
SELECT c.cust_no FROM customers c WHERE c.address_city = ANY (SELECT o.shipping_address_city FROM orders o WHERE o.cust_no = c.cust_no);

-- ANY over no row is false, ALL true, whatever the value.
-- @name: any_of_empty_is_false
-- @departure: SQLite has no quantified comparisons
-- @sqlite: SELECT cust_no FROM customers WHERE 1 = 0
SELECT cust_no FROM customers WHERE age < ANY (SELECT age FROM customers WHERE cust_no < 0);

-- @name: all_of_empty_is_true_for_null
-- @departure: SQLite has no quantified comparisons
-- @sqlite: SELECT cust_no FROM customers
SELECT cust_no FROM customers WHERE age > ALL (SELECT age FROM customers WHERE cust_no < 0);

-- <> ALL is NOT IN, = ANY is IN, NULLs on either side included.
-- @name: not_equal_all_with_nulls
-- @departure: SQLite has no quantified comparisons
-- @sqlite: SELECT cust_no FROM customers WHERE cust_no < 40 AND age NOT IN (SELECT age FROM customers WHERE cust_no BETWEEN 40 AND 60)
SELECT cust_no FROM customers WHERE cust_no < 40 AND age <> ALL (SELECT age FROM customers WHERE cust_no BETWEEN 40 AND 60);

-- @name: equal_any_with_nulls
-- @departure: SQLite has no quantified comparisons
-- @sqlite: SELECT cust_no FROM customers WHERE age IN (SELECT age FROM customers WHERE cust_no BETWEEN 40 AND 60)
SELECT cust_no FROM customers WHERE age = ANY (SELECT age FROM customers WHERE cust_no BETWEEN 40 AND 60);

-- @name: all_of_empty_is_true
-- @departure: SQLite has no quantified comparisons
-- @sqlite: SELECT cust_no FROM customers WHERE cust_no < 3
SELECT cust_no FROM customers WHERE cust_no < 3 AND age > ALL (SELECT age FROM customers WHERE cust_no < 0);

-- ---------------------------------------------------------------- derived tables

-- @name: derived_table_joined_with_a_table
SELECT c.cust_no, d._id, d.total FROM customers c JOIN (SELECT _id, cust_no, total FROM orders WHERE status = 'paid') d ON d.cust_no = c.cust_no WHERE c.cust_no < 40;

-- @name: derived_table_filtered_and_ordered
SELECT d.cust_no, d.name FROM (SELECT cust_no, name FROM customers WHERE age > 40) d WHERE d.cust_no < 60 ORDER BY d.cust_no DESC;

-- @name: derived_table_of_an_aggregate
SELECT d.n, d.most FROM (SELECT COUNT(*) AS n, MAX(total) AS most FROM orders) d;

-- @name: derived_table_in_a_derived_table
SELECT e.cust_no FROM (SELECT d.cust_no FROM (SELECT cust_no, age FROM customers WHERE age > 30) d WHERE d.cust_no < 50) e;

-- @name: derived_table_under_exists
SELECT c.cust_no FROM customers c WHERE EXISTS (SELECT 1 FROM (SELECT cust_no FROM orders WHERE status = 'new') d WHERE d.cust_no = c.cust_no);

-- ---------------------------------------------------------------- nesting

-- @name: nested_two_levels
SELECT c.cust_no FROM customers c WHERE EXISTS (SELECT 1 FROM orders o WHERE o.cust_no = c.cust_no AND o._id IN (SELECT i._id FROM orders_items i WHERE i.qty > 8));

-- The innermost sub-query reads the outermost row.
-- @name: nested_two_levels_reading_the_outermost_row
SELECT c.cust_no FROM customers c WHERE EXISTS (SELECT 1 FROM orders o WHERE o.cust_no = c.cust_no AND EXISTS (SELECT 1 FROM orders_items i WHERE i._id = o._id AND i.qty * 10 > c.age));

-- @name: scalar_correlated_aggregate_in_where
SELECT c.cust_no FROM customers c WHERE c.age > (SELECT AVG(z.age) FROM customers z WHERE z.address_city = c.address_city);

-- @name: exists_reading_the_outer_table_by_its_name
SELECT cust_no FROM customers WHERE EXISTS (SELECT 1 FROM orders WHERE orders.cust_no = customers.cust_no AND orders.status = 'new');
