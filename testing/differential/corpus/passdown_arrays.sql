-- Aggregates over array tables (their arrays unwound by the server, in the
-- form it takes), groupings the engine computes over the fields the store
-- projects for it, groupings over the one read of a table joined with its
-- array table, and groupings of groupings. The rows must be the engine's.

-- @name: pda_count_items
SELECT COUNT(*) FROM orders_items;

-- @name: pda_items_by_qty
SELECT qty, COUNT(*), SUM(price), MIN(price), MAX(price) FROM orders_items GROUP BY qty;

-- @name: pda_items_by_qty_having
SELECT qty, COUNT(*) FROM orders_items GROUP BY qty HAVING COUNT(*) > 5;

-- @name: pda_items_by_qty_filtered
SELECT qty, COUNT(*), SUM(price) FROM orders_items WHERE price > 10 GROUP BY qty;

-- @name: pda_items_distinct_skus_by_qty
SELECT qty, COUNT(DISTINCT sku) FROM orders_items GROUP BY qty;

-- @name: pda_payload_counts
SELECT COUNT(*), COUNT(a), SUM(a), COUNT(b) FROM events_payload;

-- @name: pda_tags_by_tag
SELECT customers_tags, COUNT(*) FROM customers_tags GROUP BY customers_tags;

-- @name: pda_phones_by_kind
SELECT kind, COUNT(DISTINCT number), MIN(customers_phones_dim1_idx) FROM customers_phones GROUP BY kind;

-- @name: pda_orders_distinct_status_by_customer
SELECT cust_no, COUNT(DISTINCT status) FROM orders GROUP BY cust_no;

-- @name: pda_orders_distinct_status_by_expression
SELECT cust_no + 1, COUNT(DISTINCT status), MAX(total) FROM orders WHERE cust_no < 60 GROUP BY cust_no + 1;

-- @name: pda_customers_distinct_ages_by_active
SELECT active, COUNT(DISTINCT age), AVG(age), SUM(age) FROM customers GROUP BY active;

-- @name: pda_grouping_of_a_grouping
SELECT n, COUNT(*) FROM (SELECT cust_no, COUNT(*) AS n FROM orders GROUP BY cust_no) t GROUP BY n;

-- @name: pda_grouping_of_an_array_grouping
SELECT n, COUNT(*) FROM (SELECT _id, COUNT(*) AS n FROM orders_items GROUP BY _id) t GROUP BY n;

-- @name: join_pda_count_items
SELECT COUNT(*) FROM orders o JOIN orders_items i ON o._id = i._id;

-- @name: join_pda_items_of_a_status
SELECT o.status, COUNT(*), SUM(i.qty) FROM orders o JOIN orders_items i ON o._id = i._id
WHERE o.status = 'paid' GROUP BY o.status;

-- @name: join_pda_phone_kinds_by_active
SELECT c.active, COUNT(DISTINCT p.kind) FROM customers c JOIN customers_phones p ON c._id = p._id GROUP BY c.active;

-- @name: join_pda_grouped_array_table
SELECT o._id, t.n FROM orders o JOIN (SELECT _id, COUNT(*) AS n FROM orders_items GROUP BY _id) t ON t._id = o._id
WHERE o._id < 40;
