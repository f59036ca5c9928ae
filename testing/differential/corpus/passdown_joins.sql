-- Joins of a collection's table with its own array tables, which the data
-- store reads as one table with the pass-down on: on ObjectId and integer
-- keys, with a WHERE on either side that the engine still checks, with
-- grouping over the joined read; and joins it leaves to the engine (outer
-- joins, other collections, text keys). The rows must be the engine's.

-- @name: pdj_objectid_key
SELECT c.cust_no, p.kind, p.number FROM customers c JOIN customers_phones p ON c._id = p._id;

-- @name: pdj_objectid_key_where_parent
SELECT c.cust_no, p.kind FROM customers c JOIN customers_phones p ON c._id = p._id WHERE c.name LIKE 'B%';

-- @name: pdj_objectid_key_where_both
SELECT c.cust_no, p.kind FROM customers c JOIN customers_phones p ON p._id = c._id
WHERE c.cust_no < 80 AND p.kind = 'work';

-- @name: pdj_integer_key_where
SELECT o._id, o.status, i.sku, i.qty FROM orders o JOIN orders_items i ON o._id = i._id
WHERE o.status = 'paid' AND i.qty > 5;

-- @name: pdj_comma_join_where
SELECT o._id, i.qty FROM orders o, orders_items i WHERE o._id = i._id AND o.cust_no < 20;

-- @name: pdj_values_array
SELECT c.cust_no, t.customers_tags FROM customers c JOIN customers_tags t ON c._id = t._id WHERE c.active = 1;

-- @name: pdj_grouped
SELECT o.status, COUNT(*), SUM(i.qty) FROM orders o JOIN orders_items i ON o._id = i._id GROUP BY o.status;

-- @name: pdj_extra_condition
SELECT o._id, i.qty FROM orders o JOIN orders_items i ON o._id = i._id AND i.qty > o.cust_no / 30;

-- @name: pdj_left_outer_stays
SELECT c.cust_no, p.kind FROM customers c LEFT JOIN customers_phones p ON c._id = p._id WHERE c.cust_no < 30;

-- @name: pdj_other_collection_stays
SELECT o._id, c.name FROM orders o JOIN customers c ON o.customer_id = c._id WHERE o._id < 25;

-- @name: pdj_parameter_where
-- @params: [50]
SELECT o._id, i.sku FROM orders o JOIN orders_items i ON o._id = i._id WHERE o._id < ?;
