SELECT o.order_id, o.order_date, o.order_time, c.name AS customer, p.name AS product,
       o.quantity, o.unit_price, o.amount, o.discount, o.comment
FROM orders o
JOIN customers c ON c.customer_id = o.customer_id
JOIN products p ON p.product_id = o.product_id
WHERE o.order_date >= '2024-01-01'
ORDER BY o.order_date DESC, o.order_id
